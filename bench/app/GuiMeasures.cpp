/*
 * Measures how long the GUI thread is held up and how much memory the process uses.
 * TimedApplication times events as they are delivered, while Heartbeat times the pauses between
 * timer ticks; both read the thread's CPU clock beside the wall clock. Their figures build up
 * while an event loop runs, which RunEventsFor provides.
 */
#include "GuiMeasures.h"

#include <QEventLoop>
#include <algorithm>
#include <ctime>
#include <fstream>
#include <string>

namespace {

qint64 ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

} // namespace

bool TimedApplication::notify(QObject* receiver, QEvent* event)
{
    // A handler can send further events, which re-enter here; their time already counts in the
    // outer event, so they pass through untimed.
    if (depth++ > 0) {
        const bool handled = QApplication::notify(receiver, event);
        --depth;
        return handled;
    }
    const qint64 cpuStart = ThreadCpuNs();
    QElapsedTimer wall;
    wall.start();
    const bool handled = QApplication::notify(receiver, event);
    const qint64 wallNs = wall.nsecsElapsed();
    // The CPU time kept is that of the event with the longest wall time, not a maximum of its own.
    if (wallNs > longestWallNs) {
        longestWallNs = wallNs;
        longestCpuNs = ThreadCpuNs() - cpuStart;
    }
    --depth;
    return handled;
}

Heartbeat::Heartbeat()
{
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpuNow = ThreadCpuNs();
        largestGapNs = std::max(largestGapNs, now - lastNs);
        largestGapCpuNs = std::max(largestGapCpuNs, cpuNow - lastCpuNs);
        lastNs = now;
        lastCpuNs = cpuNow;
    });
    clock.start();
    lastCpuNs = ThreadCpuNs();
    timer.start(1);
}

void Heartbeat::Reset()
{
    lastNs = clock.nsecsElapsed();
    largestGapNs = 0;
    lastCpuNs = ThreadCpuNs();
    largestGapCpuNs = 0;
}

long StatusKib(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The colon keeps a field from matching a longer name that begins with it.
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::stol(line.substr(prefix.size()));
        }
    }
    return -1;
}

void RunEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
