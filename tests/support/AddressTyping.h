#pragma once

#include "Controls.h"
#include "IpAddressCtrl.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTestEventList>

// Types `dotted` into the address control as a hand does: a click in its first part, Ctrl+A,
// then the keys, each to whichever field has the focus at that moment.
inline void TypeAddress(IpAddressCtrl& control, const QString& dotted)
{
    // A window just opened from the menu takes the keys only once the finder has given up the
    // focus to it; if it never does, the typed address shows the fault.
    static_cast<void>(QTest::qWaitFor([&] {
        const QWidget* focused = QApplication::focusWidget();
        return focused != nullptr && focused->window() == control.window();
    }));
    QTest::mouseClick(&ControlOf<QLineEdit>(control, "octet1"), Qt::LeftButton);
    QTestEventList keys;
    keys.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    keys.addKeyClicks(dotted);
    keys.simulate(nullptr);
}
