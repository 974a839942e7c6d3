// A flood of simulated cameras into the running finder window: how long until every row is
// shown, the longest stall of the GUI thread (largest gap of a 1 ms heartbeat), and memory, beside
// the same window idle with no cameras. The window runs its real receive thread on an ephemeral
// loopback port, and the cameras' replies arrive there as datagrams, sent as fast as they go.
#include "CameraList.h"
#include "CredentialsDialog.h"
#include "DiscoveryEndpoint.h"
#include "QuarnDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QTimer>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

std::array<std::uint8_t, 100> Reply(int camera);

sockaddr_in Loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port that is free on loopback now.
std::uint16_t FreeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = Loopback(0);
    bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

void SendReplies(std::uint16_t port, int first, int last)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in destination = Loopback(port);
    for (int i = first; i < last; ++i) {
        const auto area = Reply(i);
        sendto(fd, area.data(), 64, 0, reinterpret_cast<const sockaddr*>(&destination),
               sizeof destination);
    }
    close(fd);
}

// Kibibytes of a line of /proc/self/status ("VmRSS", "VmHWM").
long StatusKib(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::stol(line.substr(prefix.size()));
        }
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

// The longest single event the GUI thread handled, in wall-clock and in the thread's own CPU
// time: on a loaded machine a heartbeat gap can be the scheduler's, not the window's.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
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
        if (wallNs > longestWallNs) {
            longestWallNs = wallNs;
            longestCpuNs = ThreadCpuNs() - cpuStart;
        }
        --depth;
        return handled;
    }
    void Reset() { longestWallNs = longestCpuNs = 0; }
    double LongestWallMs() const { return static_cast<double>(longestWallNs) / 1e6; }
    double LongestCpuMs() const { return static_cast<double>(longestCpuNs) / 1e6; }

private:
    static qint64 ThreadCpuNs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<qint64>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }

    int depth = 0;
    qint64 longestWallNs = 0;
    qint64 longestCpuNs = 0;
};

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
    TimedApplication application(argc, argv);
    const int cameras = argc > 1 ? std::atoi(argv[1]) : 10000;

    const std::uint16_t port = FreeLoopbackPort();
    SetDiscoveryEndpoint({port, "127.0.0.1"});
    CredentialsDialog credentialsPrompt;
    CQuarnDlg dialog(credentialsPrompt);
    dialog.show();
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("cameraList"));
    Heartbeat heartbeat;
    // Camera 0 answers until the receive thread has bound its socket.
    while (list->count() == 0) {
        SendReplies(port, 0, 1);
        RunEventsFor(20);
    }
    RunEventsFor(300);

    heartbeat.Reset();
    application.Reset();
    RunEventsFor(1000);
    const double idleGapMs = heartbeat.LargestGapMs();
    const double idleEventMs = application.LongestWallMs();
    const double idleEventCpuMs = application.LongestCpuMs();
    const long idleRssKib = StatusKib("VmRSS");
    const long idlePeakKib = StatusKib("VmHWM");

    heartbeat.Reset();
    application.Reset();
    QElapsedTimer flood;
    flood.start();
    std::thread sender(SendReplies, port, 1, cameras);
    QEventLoop untilShown;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &untilShown, [&] {
        if (list->count() == cameras) {
            untilShown.quit();
        }
    });
    check.start(1);
    QTimer::singleShot(60000, &untilShown, &QEventLoop::quit);
    untilShown.exec();
    const double shownMs = static_cast<double>(flood.nsecsElapsed()) / 1e6;
    sender.join();
    const double floodGapMs = heartbeat.LargestGapMs();
    const double floodEventMs = application.LongestWallMs();
    const double floodEventCpuMs = application.LongestCpuMs();
    RunEventsFor(200);
    const long floodRssKib = StatusKib("VmRSS");
    const long floodPeakKib = StatusKib("VmHWM");

    std::printf("platform %s, %d cameras\n", qPrintable(QGuiApplication::platformName()), cameras);
    std::printf("idle : largest heartbeat gap %.2f ms, longest event %.2f ms (%.2f ms CPU), "
                "RSS %ld KiB, peak %ld KiB\n",
                idleGapMs, idleEventMs, idleEventCpuMs, idleRssKib, idlePeakKib);
    std::printf("flood: rows shown %d of %d after %.1f ms, largest heartbeat gap %.2f ms, "
                "longest event %.2f ms (%.2f ms CPU), RSS %ld KiB, peak %ld KiB\n",
                list->count(), cameras, shownMs, floodGapMs, floodEventMs, floodEventCpuMs,
                floodRssKib, floodPeakKib);
    std::printf("memory per camera: %.0f bytes (RSS), %.0f bytes (peak)\n",
                1024.0 * static_cast<double>(floodRssKib - idleRssKib) / cameras,
                1024.0 * static_cast<double>(floodPeakKib - idlePeakKib) / cameras);
    return list->count() == cameras ? 0 : 1;
}
