// A flood of simulated cameras into the running finder window: how long until every row is
// shown, the longest stall of the GUI thread (largest gap of a 1 ms heartbeat), and memory, beside
// the same window idle with no cameras. The window runs its real receive thread on an ephemeral
// loopback port, and the cameras' replies arrive there as datagrams, sent as fast as they go.
#include "CameraList.h"
#include "CredentialsDialog.h"
#include "DiscoveryEndpoint.h"
#include "GuiMeasures.h"
#include "QuarnDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QTimer>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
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
