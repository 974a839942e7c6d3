#include "WaitInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <utility>

namespace {

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

bool IsMouseButton(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

} // namespace

WaitInput::WaitInput(QWidget& window_, QPushButton* closeButton_, std::function<void()> stop_)
    : window(window_), closeButton(closeButton_), stop(std::move(stop_))
{
    qApp->installEventFilter(this);
}

WaitInput::~WaitInput()
{
    qApp->removeEventFilter(this);
}

bool WaitInput::eventFilter(QObject* watched, QEvent* event)
{
    // A window of the platform hands its input on to its widgets, which are judged here. Events
    // that other threads post (to the request's event loop, to the row hand-off) never go to a
    // widget, so the event is looked at only once its receiver is one.
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (widget == nullptr || !IsUserInput(event->type())) {
        return false;
    }
    const QWidget* over = widget->window();
    if (over != &window && over == QApplication::activeModalWidget()) {
        return false;
    }
    if (over == &window) {
        if (widget == closeButton && IsMouseButton(event->type())) {
            return false;
        }
        if (event->type() == QEvent::KeyPress &&
            static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            stop();
            return true;
        }
    }
    // Taken, so that no shortcut acts on the key either.
    event->accept();
    return true;
}
