// The finder window under floods of replies from simulated cameras on a namespace LAN: run it in
// the finder's namespace while ombrin-camsim answers every probe from the camera namespace (see
// bench-finder-lan.sh). The window runs its real receive thread on port 4000.
//
//   finder_lan_flood_bench burst CAMERAS [RX_NICE]
//       Waits for the first probe's CAMERAS rows, then presses Refresh and measures until the
//       list holds CAMERAS rows again: the longest gap of a 1 ms heartbeat on the GUI thread.
//   finder_lan_flood_bench sustained CAMERAS PROBES_PER_SECOND SECONDS [RX_NICE]
//       Probes PROBES_PER_SECOND times a second for SECONDS seconds into the running window:
//       peak memory each second, the longest heartbeat gap, and whether every row is current
//       at the end. Bounded by SECONDS; no test runs it.
//
// RX_NICE, when given, is the receive thread's nice value (0 is the GUI thread's).
#include "CameraList.h"
#include "CameraRowsCheck.h"
#include "CameraText.h"
#include "CredentialsDialog.h"
#include "GuiMeasures.h"
#include "Probe.h"
#include "QuarnDlg.h"
#include "RxThread.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTableView>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Waiting for rows never takes longer than this.
constexpr int kRowsLimitMs = 60000;

RxThreadStarter RxThreadWithNice(int nice)
{
    return [nice](void* context) {
        return std::thread([context, nice] {
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice);
            RxThread(context);
        });
    };
}

// The calling thread's time on a CPU and waiting for one, in milliseconds, from the scheduler.
struct SchedulerTimes
{
    double runningMs = 0;
    double waitingMs = 0;
};

SchedulerTimes ThreadSchedulerTimes()
{
    SchedulerTimes times;
    if (std::FILE* file = std::fopen("/proc/thread-self/schedstat", "r")) {
        unsigned long long running = 0;
        unsigned long long waiting = 0;
        if (std::fscanf(file, "%llu %llu", &running, &waiting) == 2) {
            times = {static_cast<double>(running) / 1e6, static_cast<double>(waiting) / 1e6};
        }
        std::fclose(file);
    }
    return times;
}

void PrintLoad(const char* when)
{
    double load[3] = {};
    getloadavg(load, 3);
    std::printf("load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
}

int Burst(TimedApplication& application, QTableView& list, QPushButton& refresh, int cameras)
{
    Heartbeat heartbeat;
    if (!RunEventsUntil([&] { return list.model()->rowCount() == cameras; }, kRowsLimitMs)) {
        std::printf("first probe: %d of %d rows\n", list.model()->rowCount(), cameras);
        return 1;
    }
    RunEventsFor(1000);
    PrintLoad("before");
    heartbeat.Reset();
    application.Reset();
    const SchedulerTimes before = ThreadSchedulerTimes();
    QElapsedTimer shown;
    shown.start();
    refresh.click();
    const bool whole =
        RunEventsUntil([&] { return list.model()->rowCount() == cameras; }, kRowsLimitMs);
    const double shownMs = static_cast<double>(shown.nsecsElapsed()) / 1e6;
    const double gapMs = heartbeat.LargestGapMs();
    const SchedulerTimes after = ThreadSchedulerTimes();
    RunEventsFor(200);
    std::printf("burst: rows %d of %d after %.1f ms, largest heartbeat gap %.2f ms, longest "
                "event %.2f ms (%.2f ms CPU), GUI thread on a CPU %.1f ms and waiting for one "
                "%.1f ms, rows current %s\n",
                list.model()->rowCount(), cameras, shownMs, gapMs, application.LongestWallMs(),
                application.LongestCpuMs(), after.runningMs - before.runningMs,
                after.waitingMs - before.waitingMs,
                RowsMatchCameraList(*list.model()) ? "yes" : "no");
    return whole ? 0 : 1;
}

int Sustained(TimedApplication& application, QTableView& list, int cameras, int probesPerSecond,
              int seconds)
{
    Heartbeat heartbeat;
    if (!RunEventsUntil([&] { return list.model()->rowCount() == cameras; }, kRowsLimitMs)) {
        std::printf("first probe: %d of %d rows\n", list.model()->rowCount(), cameras);
        return 1;
    }
    PrintLoad("before");
    heartbeat.Reset();
    application.Reset();
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, &probe, [] { SendProbe(); });
    probe.start(1000 / probesPerSecond);
    std::vector<long> peakKib;
    std::vector<long> rssKib;
    for (int second = 0; second < seconds; ++second) {
        RunEventsFor(1000);
        peakKib.push_back(StatusKib("VmHWM"));
        rssKib.push_back(StatusKib("VmRSS"));
    }
    probe.stop();
    const double gapMs = heartbeat.LargestGapMs();
    const double eventMs = application.LongestWallMs();
    const double eventCpuMs = application.LongestCpuMs();
    const bool current = RunEventsUntil(
        [&] { return list.model()->rowCount() == cameras && RowsMatchCameraList(*list.model()); },
        10000);
    PrintLoad("after");

    std::printf("peak KiB each second:");
    for (const long kib : peakKib) {
        std::printf(" %ld", kib);
    }
    std::printf("\nRSS KiB each second:");
    for (const long kib : rssKib) {
        std::printf(" %ld", kib);
    }
    const double growth =
        100.0 * static_cast<double>(peakKib.back() - peakKib.front()) / peakKib.front();
    std::printf("\nsustained: %d cameras, %d probes a second, %d s: peak %ld KiB after 1 s, "
                "%ld KiB at the end (%+.1f%%), largest heartbeat gap %.2f ms, longest event "
                "%.2f ms (%.2f ms CPU), rows %d, every row current %s\n",
                cameras, probesPerSecond, seconds, peakKib.front(), peakKib.back(), growth, gapMs,
                eventMs, eventCpuMs, list.model()->rowCount(), current ? "yes" : "no");
    return current ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    TimedApplication application(argc, argv);
    const std::string mode = argc > 2 ? argv[1] : "";
    const int cameras = argc > 2 ? std::atoi(argv[2]) : 0;
    const bool sustained = mode == "sustained" && argc > 4;
    const int niceArgument = sustained ? 5 : 3;
    const int nice = argc > niceArgument ? std::atoi(argv[niceArgument]) : 0;
    if ((mode != "burst" && !sustained) || cameras <= 0) {
        std::fprintf(stderr, "usage: finder_lan_flood_bench burst CAMERAS [RX_NICE]\n"
                             "       finder_lan_flood_bench sustained CAMERAS PROBES_PER_SECOND "
                             "SECONDS [RX_NICE]\n");
        return 2;
    }

    CredentialsDialog credentialsPrompt;
    CQuarnDlg dialog(credentialsPrompt, RxThreadWithNice(nice));
    dialog.show();
    auto* list = dialog.findChild<QTableView*>(QStringLiteral("cameraList"));
    auto* refresh = dialog.findChild<QPushButton*>(QStringLiteral("refreshButton"));
    std::printf("platform %s, receive thread nice %d\n",
                qPrintable(QGuiApplication::platformName()), nice);
    const int result =
        sustained ? Sustained(application, *list, cameras, std::atoi(argv[3]), std::atoi(argv[4]))
                  : Burst(application, *list, *refresh, cameras);
    std::fflush(stdout);
    // The receive thread has no stop request.
    std::_Exit(result);
}
