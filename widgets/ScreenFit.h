#pragma once

#include <QList>
#include <QSize>

class QScreen;
class QWidget;

// The screen a window without a parent opens on, as Qt's dialogs choose it: the one under the
// pointer where there are several.
QScreen* OpeningScreen(const QWidget& window);

// The largest client area a window can have on the screen of `window`: the window manager's
// frame is not known before the window shows, so the style's title-bar height stands in for its
// top and half of that for its side borders.
QSize LargestClientArea(const QWidget& window);

// The widgets of `form` in tab order. Moving a widget to another parent takes it out of the
// order; SetTabOrder puts it back.
QList<QWidget*> TabOrderOf(QWidget& form);
void SetTabOrder(const QList<QWidget*>& order);

// Shows `page`, which holds the form's controls, in a scroll area that fills the form; the form
// gets `shown` as its fixed size.
void ShowInScrollArea(QWidget& form, QWidget& page, QSize shown);

// For a window whose layout has a fixed size: where the size its layout asks for, with the
// height its word-wrapped texts need at its width, is larger than the screen allows, its
// content moves into a scroll area of the largest size that fits. Call once, after the
// window's texts and visible controls are set.
void FitLaidOutWindowToScreen(QWidget& window);
