#pragma once

#include <QPushButton>

// A push button that shows one icon for its pressed and released states.
class IconButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;

    // Shows `icon` at `size` and redraws at once.
    void SetIcon(const QIcon& icon, QSize size);
    // A flat button has no border; switched off it is drawn with a 3-D border.
    void SetFlat(bool flat);
};
