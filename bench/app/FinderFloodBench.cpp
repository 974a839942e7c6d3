// A flood of simulated cameras into the running finder window: how long until every row is
// shown, the longest stall of the GUI thread (largest gap of a 1 ms heartbeat), and memory, beside
// the same window idle with no cameras. Replies are stored the way the receive thread stores
// them, from a thread of its own.
#include "CameraList.h"
#include "QuarnDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Kibibytes of a line of /proc/self/status ("VmRSS", "VmHWM").
long StatusKib(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return -1;
}

std::array<std::uint8_t, 100> Reply(int camera)
{
    std::array<std::uint8_t, 100> area{};
    std::memcpy(area.data(), "IPCNIS", 6);
    const std::uint8_t ip[4] = {10, static_cast<std::uint8_t>(camera >> 16),
                                static_cast<std::uint8_t>(camera >> 8),
                                static_cast<std::uint8_t>(camera)};
    std::memcpy(area.data() + 11, ip, 4);
    const std::uint8_t mac[6] = {0x02,
                                 0,
                                 0,
                                 static_cast<std::uint8_t>(camera >> 16),
                                 static_cast<std::uint8_t>(camera >> 8),
                                 static_cast<std::uint8_t>(camera)};
    std::memcpy(area.data() + 15, mac, 6);
    std::memcpy(area.data() + 53, camera % 2 ? "00081" : "00080", 5);
    return area;
}

// Largest gap between ticks of a 1 ms timer on the GUI thread.
class Heartbeat
{
public:
    Heartbeat()
    {
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            const qint64 now = clock.nsecsElapsed();
            largestGapNs = std::max(largestGapNs, now - lastNs);
            lastNs = now;
        });
        clock.start();
        timer.start(1);
    }
    void Reset()
    {
        lastNs = clock.nsecsElapsed();
        largestGapNs = 0;
    }
    double LargestGapMs() const { return static_cast<double>(largestGapNs) / 1e6; }

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 lastNs = 0;
    qint64 largestGapNs = 0;
};

void RunEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const int cameras = argc > 1 ? std::atoi(argv[1]) : 10000;

    CQuarnDlg dialog([](void*) { return std::thread([] {}); });
    dialog.show();
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("cameraList"));
    Heartbeat heartbeat;
    RunEventsFor(300);

    heartbeat.Reset();
    RunEventsFor(1000);
    const double idleGapMs = heartbeat.LargestGapMs();
    const long idleRssKib = StatusKib("VmRSS");
    const long idlePeakKib = StatusKib("VmHWM");

    heartbeat.Reset();
    QElapsedTimer flood;
    flood.start();
    std::thread receiver([&] {
        for (int i = 0; i < cameras; ++i) {
            const auto area = Reply(i);
            StoreReply(area, 64, &dialog);
        }
    });
    QEventLoop untilShown;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &untilShown, [&] {
        if (list->count() == cameras)
            untilShown.quit();
    });
    check.start(1);
    QTimer::singleShot(60000, &untilShown, &QEventLoop::quit);
    untilShown.exec();
    const double shownMs = static_cast<double>(flood.nsecsElapsed()) / 1e6;
    receiver.join();
    const double floodGapMs = heartbeat.LargestGapMs();
    RunEventsFor(200);
    const long floodRssKib = StatusKib("VmRSS");
    const long floodPeakKib = StatusKib("VmHWM");

    std::printf("platform %s, %d cameras\n", qPrintable(QGuiApplication::platformName()), cameras);
    std::printf("idle : largest heartbeat gap %.2f ms, RSS %ld KiB, peak %ld KiB\n", idleGapMs,
                idleRssKib, idlePeakKib);
    std::printf("flood: rows shown %d of %d after %.1f ms, largest heartbeat gap %.2f ms, "
                "RSS %ld KiB, peak %ld KiB\n",
                list->count(), cameras, shownMs, floodGapMs, floodRssKib, floodPeakKib);
    std::printf("memory per camera: %.0f bytes (RSS), %.0f bytes (peak)\n",
                1024.0 * static_cast<double>(floodRssKib - idleRssKib) / cameras,
                1024.0 * static_cast<double>(floodPeakKib - idlePeakKib) / cameras);
    ClearCameraList();
    return list->count() == cameras ? 0 : 1;
}
