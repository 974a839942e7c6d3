#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

// The longest single event the GUI thread handled, in wall-clock and in the thread's own CPU
// time: on a loaded machine a heartbeat gap can be the scheduler's, not the window's.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override;
    void Reset() { longestWallNs = longestCpuNs = 0; }
    double LongestWallMs() const { return static_cast<double>(longestWallNs) / 1e6; }
    double LongestCpuMs() const { return static_cast<double>(longestCpuNs) / 1e6; }

private:
    int depth = 0;
    qint64 longestWallNs = 0;
    qint64 longestCpuNs = 0;
};

// Largest gap between ticks of a 1 ms timer on the GUI thread, in wall-clock and in the
// largest CPU time the thread spent between two ticks: the part of a stall that is the window's
// own work, whatever the scheduler adds on a loaded machine.
class Heartbeat
{
public:
    Heartbeat();
    void Reset();
    double LargestGapMs() const { return static_cast<double>(largestGapNs) / 1e6; }
    double LargestGapCpuMs() const { return static_cast<double>(largestGapCpuNs) / 1e6; }

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 lastNs = 0;
    qint64 largestGapNs = 0;
    qint64 lastCpuNs = 0;
    qint64 largestGapCpuNs = 0;
};

// Kibibytes of a line of /proc/self/status ("VmRSS", "VmHWM").
long StatusKib(const char* field);

// Runs the GUI thread's event loop for `ms` milliseconds.
void RunEventsFor(int ms);

// Runs the event loop until `done` holds, checked every millisecond, or `limitMs` has passed;
// returns whether it holds.
template <typename Done> bool RunEventsUntil(Done done, int limitMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < limitMs) {
        RunEventsFor(1);
    }
    return done();
}
