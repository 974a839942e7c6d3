#pragma once

#include "Controls.h"
#include "QuarnDlg.h"

#include <QObject>
#include <memory>

class QListWidget;

// The base of the finder window's tests: the window under test and the user's ways into it,
// by the object names of its controls.
class FinderWindowTest : public QObject
{
protected:
    template <typename T> T* control(const char* name) const
    {
        return &ControlOf<T>(*dialog, name);
    }
    template <typename T> T* control(QWidget& window, const char* name) const
    {
        return &ControlOf<T>(window, name);
    }
    QListWidget* list() const;

    // Clicks the row, as the user selects a camera.
    void selectRow(int row);
    void doubleClickRow(int row);
    // Clicks Refresh until the list holds `rows` rows (at most 50 times, 200 ms apart):
    // the receive thread binds its socket shortly after the window shows, so the first
    // probes may find it not yet listening.
    bool refreshUntilRows(int rows);

    std::unique_ptr<CQuarnDlg> dialog;
};
