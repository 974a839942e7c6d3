#pragma once

#include <QByteArray>
#include <QPushButton>
#include <QTest>
#include <QWidget>

// The control of `dialog` with the given object name; fails the test when there is none.
template <typename Control> Control& ControlOf(QWidget& dialog, const char* name)
{
    auto* control = dialog.findChild<Control*>(QString::fromLatin1(name));
    if (control == nullptr) {
        qFatal("no control named %s", name);
    }
    return *control;
}

// Closes `dialog` as the user does, with its Cancel button.
inline void Cancel(QWidget& dialog)
{
    ControlOf<QPushButton>(dialog, "cancelButton").click();
}
