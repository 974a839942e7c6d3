#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>

// The control of `window` with the given object name; ends the test when there is none.
template <typename Control> Control& ControlOf(QWidget& window, const char* name)
{
    auto* control = window.findChild<Control*>(QString::fromLatin1(name));
    if (control == nullptr) {
        qFatal("no control named %s", name);
    }
    return *control;
}

// Closes `dialog` as the user does, with its Cancel button.
inline void PressCancel(QWidget& dialog)
{
    ControlOf<QPushButton>(dialog, "cancelButton").click();
}
