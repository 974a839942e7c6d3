// A flood of simulated cameras into the running finder window: how long until every row is
// shown, the longest stall of the GUI thread (largest gap of a 1 ms heartbeat), and memory, beside
// the same window idle with no cameras; then, over the full table, how long a sort by a column
// and each keystroke in the filter take. The window runs its real receive thread on an ephemeral
// loopback port, and the cameras' replies arrive there as datagrams, sent as fast as they go; up
// to 65,536 cameras. Replies that the socket dropped are sent again once the flood is over.
//
// finder_flood_bench [CAMERAS]
#include "CameraList.h"
#include "CameraRowsModel.h"
#include "CredentialsDialog.h"
#include "DiscoveryEndpoint.h"
#include "GuiMeasures.h"
#include "QuarnDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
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

// Wall-clock milliseconds that `work` and the events it leaves behind (layout, paint) take.
template <typename Work> double TimedMs(Work work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    QCoreApplication::processEvents();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// One key typed into the filter field, as the keyboard delivers it.
void Type(QLineEdit& field, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&field, &press);
    QApplication::sendEvent(&field, &release);
}

} // namespace

int main(int argc, char* argv[])
{
    TimedApplication application(argc, argv);
    const int cameras =
        std::clamp(argc > 1 ? std::atoi(argv[1]) : 10000, 1, static_cast<int>(kMaxCameras));

    const std::uint16_t port = FreeLoopbackPort();
    SetDiscoveryEndpoint({port, "127.0.0.1"});
    CredentialsDialog credentialsPrompt;
    CQuarnDlg dialog(credentialsPrompt);
    dialog.show();
    auto* table = dialog.findChild<QTableView*>(QStringLiteral("cameraList"));
    auto* filter = dialog.findChild<QLineEdit*>(QStringLiteral("filterEdit"));
    QAbstractItemModel* rows = table->model();
    Heartbeat heartbeat;
    // Camera 0 answers until the receive thread has bound its socket.
    while (rows->rowCount() == 0) {
        SendReplies(port, 0, 1);
        RunEventsFor(20);
    }
    RunEventsFor(300);

    heartbeat.Reset();
    application.Reset();
    RunEventsFor(1000);
    const double idleGapMs = heartbeat.LargestGapMs();
    const double idleGapCpuMs = heartbeat.LargestGapCpuMs();
    const double idleEventMs = application.LongestWallMs();
    const double idleEventCpuMs = application.LongestCpuMs();
    const long idleRssKib = StatusKib("VmRSS");
    const long idlePeakKib = StatusKib("VmHWM");

    heartbeat.Reset();
    application.Reset();
    QElapsedTimer flood;
    flood.start();
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        SendReplies(port, 1, cameras);
        sent.store(true);
    });
    QEventLoop untilShown;
    QTimer check;
    // Once every reply is sent, rows that stop coming for this long were dropped by the socket.
    constexpr qint64 kQuietNs = 300'000'000;
    QElapsedTimer quiet;
    quiet.start();
    int lastCount = 0;
    QObject::connect(&check, &QTimer::timeout, &untilShown, [&] {
        const int count = rows->rowCount();
        if (count != lastCount) {
            lastCount = count;
            quiet.restart();
        }
        if (count == cameras || (sent.load() && quiet.nsecsElapsed() > kQuietNs)) {
            untilShown.quit();
        }
    });
    check.start(1);
    QTimer::singleShot(60000, &untilShown, &QEventLoop::quit);
    untilShown.exec();
    const double shownMs = static_cast<double>(flood.nsecsElapsed()) / 1e6;
    sender.join();
    const double floodGapMs = heartbeat.LargestGapMs();
    const double floodGapCpuMs = heartbeat.LargestGapCpuMs();
    const double floodEventMs = application.LongestWallMs();
    const double floodEventCpuMs = application.LongestCpuMs();
    const int shownInFlood = rows->rowCount();
    // Replies the socket dropped, sent again, a few rounds at most.
    int resent = 0;
    for (; rows->rowCount() < cameras && resent < 20; ++resent) {
        SendReplies(port, 1, cameras);
        RunEventsUntil([&] { return rows->rowCount() == cameras; }, 2000);
    }
    RunEventsFor(200);
    const long floodRssKib = StatusKib("VmRSS");
    const long floodPeakKib = StatusKib("VmHWM");

    std::printf("platform %s, %d cameras\n", qPrintable(QGuiApplication::platformName()), cameras);
    std::printf(
        "idle : largest heartbeat gap %.2f ms (%.2f ms CPU), longest event %.2f ms (%.2f ms CPU), "
        "RSS %ld KiB, peak %ld KiB\n",
        idleGapMs, idleGapCpuMs, idleEventMs, idleEventCpuMs, idleRssKib, idlePeakKib);
    std::printf("flood: rows shown %d of %d after %.1f ms, largest heartbeat gap %.2f ms "
                "(%.2f ms CPU), "
                "longest event %.2f ms (%.2f ms CPU), RSS %ld KiB, peak %ld KiB\n",
                shownInFlood, cameras, shownMs, floodGapMs, floodGapCpuMs, floodEventMs,
                floodEventCpuMs, floodRssKib, floodPeakKib);
    std::printf("dropped replies sent again: %d rounds, rows %d of %d\n", resent, rows->rowCount(),
                cameras);
    std::printf("memory per camera: %.0f bytes (RSS), %.0f bytes (peak)\n",
                1024.0 * static_cast<double>(floodRssKib - idleRssKib) / cameras,
                1024.0 * static_cast<double>(floodPeakKib - idlePeakKib) / cameras);

    // Sorting the whole table, as a header click does, and back to the order of answering.
    const double byAddressMs =
        TimedMs([&] { dialog.SortRows(kAddressColumn, Qt::AscendingOrder); });
    const double byMacMs = TimedMs([&] { dialog.SortRows(kMacColumn, Qt::DescendingOrder); });
    const double unsortedMs = TimedMs([&] { dialog.SortRows(-1, Qt::AscendingOrder); });
    std::printf("sort %d rows: by address %.1f ms, by MAC %.1f ms, back to answering %.1f ms\n",
                rows->rowCount(), byAddressMs, byMacMs, unsortedMs);

    // Keystrokes in the filter: each narrows the rows, the last one empties the field.
    filter->setFocus();
    std::vector<double> keyMs;
    const std::pair<Qt::Key, const char*> keys[] = {{Qt::Key_1, "1"},      {Qt::Key_0, "0"},
                                                    {Qt::Key_Period, "."}, {Qt::Key_0, "0"},
                                                    {Qt::Key_Period, "."}, {Qt::Key_1, "1"}};
    for (const auto& [key, text] : keys) {
        keyMs.push_back(TimedMs([&] { Type(*filter, key, QString::fromLatin1(text)); }));
    }
    const int kept = rows->rowCount();
    const double clearMs = TimedMs([&] { Type(*filter, Qt::Key_Escape, QString()); });
    std::printf("filter keystrokes over %d rows:", cameras);
    for (const double ms : keyMs) {
        std::printf(" %.1f", ms);
    }
    std::printf(" ms (%d rows kept); Escape %.1f ms, longest %.1f ms\n", kept, clearMs,
                std::max(clearMs, *std::max_element(keyMs.begin(), keyMs.end())));
    return rows->rowCount() == cameras ? 0 : 1;
}
