#include "QtGuiWait.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace {

class QtLoop : public GuiWait::Loop
{
public:
    QtLoop()
    {
        timer.setSingleShot(true);
        // A coarse timer may end the period up to 5% late.
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    }

    void Run(GuiWait::Clock::time_point deadline, bool takesInput) override
    {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - GuiWait::Clock::now());
        timer.start(std::max(left, std::chrono::milliseconds(0)));
        loop.exec(takesInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        timer.stop();
    }

    // A posted Quit event rather than a queued call: the event is made and freed by Qt alone,
    // so ThreadSanitizer, blind to Qt's own locks, sees no object of ours pass between threads.
    // One posted before Run waits in the queue and ends that Run.
    void Wake() override { QCoreApplication::postEvent(&loop, new QEvent(QEvent::Quit)); }

private:
    QEventLoop loop;
    QTimer timer;
};

} // namespace

void QtGuiWait::Install()
{
    static QtGuiWait wait;
    InstallGuiWait(&wait);
}

bool QtGuiWait::OnGuiThread() const
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

std::unique_ptr<GuiWait::Loop> QtGuiWait::NewLoop()
{
    return std::make_unique<QtLoop>();
}

void QtGuiWait::ShowBusy(bool busy)
{
    // Only an application with windows has a cursor.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    if (busy) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}
