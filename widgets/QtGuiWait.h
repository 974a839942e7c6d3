#pragma once

#include "GuiWait.h"

// The Qt application's GUI wait: a local event loop per wait, woken by a posted Quit event, and
// the wait cursor as the busy cursor.
class QtGuiWait : public GuiWait
{
public:
    // Installs the process's one Qt GUI wait; calling it again does nothing.
    static void Install();

    bool OnGuiThread() const override;
    std::unique_ptr<Loop> NewLoop() override;
    void ShowBusy(bool busy) override;
};
