#include "CameraList.h"
#include "DiscoveryDatagram.h"
#include "DiscoveryEndpoint.h"
#include "Probe.h"
#include "ReplyBytes.h"
#include "ReplySocket.h"
#include "RxThread.h"
#include "UdpSocket.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <regex>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Mac = std::array<std::uint8_t, 6>;

// The receive loop binds every local address of the port; the device binds the more specific
// 127.0.0.2, so the probe (sent to 127.0.0.2) reaches the device and replies sent to 127.0.0.1
// reach the receive loop.
constexpr const char* DeviceAddress = "127.0.0.2";
constexpr const char* FinderAddress = "127.0.0.1";

constexpr Mac FastDeviceMac{0x02, 0xfa, 0x57, 0, 0, 1};

// Every MAC the callback has seen, guarded by listSemaphore like the list itself; the
// condition variable wakes tests waiting for a MAC.
std::set<Mac> seenMacs;
std::mutex seenMutex;
std::condition_variable seenChanged;

void NoteStored(void*)
{
    {
        const std::lock_guard guard(seenMutex);
        seenMacs.insert(CameraList.lastTouched->mac);
    }
    seenChanged.notify_all();
}

bool WaitSeen(const std::set<Mac>& macs, std::chrono::seconds timeout)
{
    std::unique_lock guard(seenMutex);
    return seenChanged.wait_for(guard, timeout, [&macs] {
        return std::includes(seenMacs.begin(), seenMacs.end(), macs.begin(), macs.end());
    });
}

bool Seen(const Mac& mac)
{
    const std::lock_guard guard(seenMutex);
    return seenMacs.count(mac) != 0;
}

Mac NumberedMac(std::uint32_t n)
{
    return {0x02,
            0xbe,
            static_cast<std::uint8_t>(n >> 24),
            static_cast<std::uint8_t>(n >> 16),
            static_cast<std::uint8_t>(n >> 8),
            static_cast<std::uint8_t>(n)};
}

std::vector<std::uint8_t> ReplyFrom(const Mac& mac, std::size_t length = 100)
{
    ReplyFields f;
    f.mac = mac;
    return ReplyDatagram(f, length);
}

// One receive loop per process: it never returns once bound, so the tests share it.
class ReceiveLoopTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A free port for this run: the kernel picks it, then it is released for the loop.
        std::uint16_t port = 0;
        {
            const UdpSocket pick(FinderAddress, 0, false);
            port = pick.Port();
        }
        device = new UdpSocket(DeviceAddress, port, true);
        SetDiscoveryEndpoint({port, DeviceAddress});
        SetCameraCallback(NoteStored);
        std::thread(ReceiveLoop, nullptr).detach();

        // The device answers the first probe at once, as a fast device on a LAN does.
        firstProbe = device->Receive(5000ms).value_or(std::vector<std::uint8_t>{});
        replyPortBoundAtProbe = PortIsHeld(port);
        device->SendTo(FinderAddress, port, ReplyFrom(FastDeviceMac));
    }

    // Whether some socket holds the port on the finder's address: a bind without address reuse
    // fails then.
    static bool PortIsHeld(std::uint16_t port)
    {
        const UdpSocket probe(FinderAddress, port, false);
        return !probe.IsOpen();
    }

    static std::uint16_t Port() { return CurrentDiscoveryEndpoint().port; }

    static UdpSocket* device;
    static std::vector<std::uint8_t> firstProbe;
    static bool replyPortBoundAtProbe;
};

UdpSocket* ReceiveLoopTest::device = nullptr;
std::vector<std::uint8_t> ReceiveLoopTest::firstProbe;
bool ReceiveLoopTest::replyPortBoundAtProbe = false;

TEST_F(ReceiveLoopTest, firstProbeIsSentOnceTheSocketIsBound)
{
    EXPECT_EQ(firstProbe, std::vector<std::uint8_t>(DiscoveryProbe.begin(), DiscoveryProbe.end()));
    EXPECT_TRUE(replyPortBoundAtProbe);
    EXPECT_TRUE(WaitSeen({FastDeviceMac}, 10s));
}

TEST_F(ReceiveLoopTest, probeFromAnotherThreadReachesTheDevice)
{
    EXPECT_EQ(SendProbe(), 7);
    const auto probe = device->Receive(5000ms);
    ASSERT_TRUE(probe.has_value());
    EXPECT_EQ(*probe, std::vector<std::uint8_t>(DiscoveryProbe.begin(), DiscoveryProbe.end()));
}

// How many replies the reply socket's buffer holds, as the kernel grants it here: a reply
// takes about 832 bytes of buffer on loopback.
std::uint32_t RepliesTheBufferHolds()
{
    ReplySocket socket;
    socket.Open(0);
    return static_cast<std::uint32_t>(socket.ReceiveBufferBytes()) / 1024;
}

TEST_F(ReceiveLoopTest, burstThatFitsTheBufferIsStoredWhole)
{
    const std::uint32_t burst = std::min<std::uint32_t>(2000, RepliesTheBufferHolds());
    std::set<Mac> macs;
    for (std::uint32_t n = 0; n < burst; ++n) {
        macs.insert(NumberedMac(n));
        ASSERT_TRUE(device->SendTo(FinderAddress, Port(), ReplyFrom(NumberedMac(n))));
    }
    EXPECT_TRUE(WaitSeen(macs, 20s));
}

TEST_F(ReceiveLoopTest, oversizedAndMalformedDatagramsAreDropped)
{
    const Mac oversized{0x02, 0xee, 0, 0, 0, 1};
    const Mac huge{0x02, 0xee, 0, 0, 0, 2};
    const Mac shortOne{0x02, 0xee, 0, 0, 0, 3};
    const Mac lowerCase{0x02, 0xee, 0, 0, 0, 4};
    const Mac sentinel{0x02, 0xee, 0, 0, 0, 5};
    std::vector<std::uint8_t> lower = ReplyFrom(lowerCase);
    std::copy_n("ipcnis", 6, lower.begin());

    ASSERT_TRUE(device->SendTo(FinderAddress, Port(), ReplyFrom(oversized, 101)));
    ASSERT_TRUE(device->SendTo(FinderAddress, Port(), ReplyFrom(huge, 2000)));
    ASSERT_TRUE(device->SendTo(FinderAddress, Port(), ReplyFrom(shortOne, 32)));
    ASSERT_TRUE(device->SendTo(FinderAddress, Port(), lower));
    // Datagrams from one socket arrive in order, so once the sentinel is stored the others
    // have been examined.
    ASSERT_TRUE(device->SendTo(FinderAddress, Port(), ReplyFrom(sentinel, 33)));
    ASSERT_TRUE(WaitSeen({sentinel}, 10s));

    EXPECT_FALSE(Seen(oversized));
    EXPECT_FALSE(Seen(huge));
    EXPECT_FALSE(Seen(shortOne));
    EXPECT_FALSE(Seen(lowerCase));
}

TEST_F(ReceiveLoopTest, clearingWhileRepliesArriveKeepsTheListConsistent)
{
    constexpr std::uint32_t burst = 2000;
    std::thread sender([] {
        for (std::uint32_t n = 0; n < burst; ++n) {
            device->SendTo(FinderAddress, Port(), ReplyFrom(NumberedMac(100000 + n)));
        }
    });
    for (int i = 0; i < 200; ++i) {
        ClearCameraList();
    }
    sender.join();
    const Mac last = NumberedMac(100000 + burst - 1);
    ASSERT_TRUE(WaitSeen({last}, 20s));

    const CameraListLock lock;
    std::set<Mac> inList;
    const CameraEntry* previous = nullptr;
    for (const CameraEntry* e = CameraList.head; e != nullptr; e = e->next) {
        EXPECT_TRUE(inList.insert(e->mac).second);
        previous = e;
    }
    EXPECT_EQ(CameraList.tail, previous);
}

// Standard error of the whole process goes into a pipe while the object lives.
class StandardErrorPipe
{
public:
    StandardErrorPipe()
    {
        std::fflush(stderr);
        if (pipe2(ends, O_CLOEXEC) == 0) {
            saved = dup(STDERR_FILENO);
            dup2(ends[1], STDERR_FILENO);
        }
    }
    ~StandardErrorPipe()
    {
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            close(saved);
            close(ends[0]);
            close(ends[1]);
        }
    }
    StandardErrorPipe(const StandardErrorPipe&) = delete;
    StandardErrorPipe& operator=(const StandardErrorPipe&) = delete;

    // What is written within `timeout`, up to the end of the first line.
    std::string Line(std::chrono::milliseconds timeout) const
    {
        std::string text;
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (saved >= 0 && !text.ends_with('\n')) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            pollfd readable{ends[0], POLLIN, 0};
            if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) != 1) {
                break;
            }
            char byte = 0;
            if (read(ends[0], &byte, 1) != 1) {
                break;
            }
            text += byte;
        }
        return text;
    }

private:
    int ends[2] = {-1, -1};
    int saved = -1;
};

TEST_F(ReceiveLoopTest, newCamerasPastAFullListAreDroppedAndReportedOnce)
{
    ClearCameraList();
    for (std::uint32_t n = 0; n < kMaxCameras; ++n) {
        const auto datagram = ReplyFrom(NumberedMac(200000 + n));
        StoreReply(AreaOf(datagram), static_cast<long>(datagram.size()), nullptr);
    }
    const StandardErrorPipe standardError;
    for (std::uint32_t n = 0; n < 5; ++n) {
        ASSERT_TRUE(device->SendTo(FinderAddress, Port(), ReplyFrom(NumberedMac(300000 + n))));
    }
    // The loop reports when it has stored what was waiting, which may be before all five came.
    const std::string line = standardError.Line(10000ms);
    const std::regex report(
        "The camera list is full at 65536 cameras: dropped [1-5] replies from new MAC addresses\n");
    EXPECT_TRUE(std::regex_match(line, report)) << line;

    for (std::uint32_t n = 5; n < 10; ++n) {
        ASSERT_TRUE(device->SendTo(FinderAddress, Port(), ReplyFrom(NumberedMac(300000 + n))));
    }
    EXPECT_EQ(standardError.Line(500ms), "");
    for (std::uint32_t n = 0; n < 10; ++n) {
        EXPECT_FALSE(Seen(NumberedMac(300000 + n)));
    }
    ClearCameraList();
}

} // namespace
