#include "RowHandOff.h"

#include "CameraList.h"
#include "SimulatedCamera.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <semaphore>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

int context = 0;

SimulatedCamera Camera(int number, std::uint8_t lastByte)
{
    SimulatedCamera camera;
    camera.ip = {192, 0, 2, lastByte};
    camera.mac = {0x00,
                  0x11,
                  0x22,
                  0x33,
                  static_cast<std::uint8_t>(number >> 8),
                  static_cast<std::uint8_t>(number)};
    return camera;
}

void Store(const SimulatedCamera& camera)
{
    StoreReply(ReplyArea(camera), kReplyLength, &context);
}

// The hand-off as a finder window uses it: the wake is counted, and the rows the GUI thread
// takes are kept by MAC, the last one winning, as the list shows them.
class RowHandOffTest : public ::testing::Test
{
protected:
    RowHandOffTest()
    {
        ClearCameraList();
        SetCameraCallback(&RowHandOff::QueueLastTouched);
        handOff.Connect();
    }
    ~RowHandOffTest() override
    {
        handOff.Disconnect();
        SetCameraCallback(nullptr);
        ClearCameraList();
    }

    // Takes everything waiting, `limit` cameras at a time, as the GUI thread does on its wakes.
    void TakeAll(std::size_t limit)
    {
        bool more = true;
        while (more) {
            const CameraListLock lock;
            Show(handOff.Take(limit, more));
        }
    }

    void Show(const std::vector<RowUpdate>& rows)
    {
        for (const RowUpdate& update : rows) {
            shown[update.row.mac] = update.row;
            order.push_back(update.row.mac);
        }
    }

    std::atomic<int> wakes{0};
    std::atomic<bool> wakeFails{false};
    RowHandOff handOff{&context, [this] {
                           wakes.fetch_add(1);
                           return !wakeFails.load();
                       }};
    std::map<CameraMac, CameraRow> shown;
    std::vector<CameraMac> order;
};

TEST_F(RowHandOffTest, aCameraWaitsOnceAndItsRowHoldsItsLatestReply)
{
    Store(Camera(1, 10));
    Store(Camera(2, 20));
    Store(Camera(1, 11));
    EXPECT_EQ(wakes.load(), 1);
    TakeAll(10);
    ASSERT_EQ(order.size(), 2U);
    EXPECT_EQ(order[0], Camera(1, 11).mac);
    EXPECT_EQ(shown[Camera(1, 11).mac].ip, Camera(1, 11).ip);
    const CameraListLock lock;
    EXPECT_EQ(FindCamera(Camera(1, 11).mac)->listIndex, 0);
    EXPECT_EQ(FindCamera(Camera(2, 20).mac)->listIndex, 1);
}

TEST_F(RowHandOffTest, aFailedWakeIsTriedAgainByTheNextReply)
{
    wakeFails.store(true);
    Store(Camera(1, 10));
    wakeFails.store(false);
    Store(Camera(2, 20));
    Store(Camera(3, 30));
    EXPECT_EQ(wakes.load(), 2);
    TakeAll(10);
    EXPECT_EQ(order.size(), 3U);
}

TEST_F(RowHandOffTest, theOtherCameraOfAnAddressConflictGetsItsRowToo)
{
    Store(Camera(1, 10));
    Store(Camera(2, 20));
    TakeAll(10);
    Store(Camera(2, 10));
    TakeAll(10);
    EXPECT_TRUE(shown[Camera(1, 10).mac].sharesAddress);
    EXPECT_TRUE(shown[Camera(2, 10).mac].sharesAddress);
}

TEST_F(RowHandOffTest, nothingIsTakenOnceDisconnected)
{
    Store(Camera(1, 10));
    handOff.Disconnect();
    TakeAll(10);
    Store(Camera(2, 20));
    TakeAll(10);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(wakes.load(), 1);
}

TEST_F(RowHandOffTest, aCutDropsWhatWaitedAndGivesEachCameraStoredSinceItsRow)
{
    Store(Camera(1, 10));
    ClearCameraList();
    Store(Camera(2, 20));
    Store(Camera(3, 30));
    Show(handOff.Cut(0));
    ASSERT_EQ(order.size(), 2U);
    EXPECT_EQ(order[0], Camera(2, 20).mac);
    EXPECT_EQ(order[1], Camera(3, 30).mac);
    TakeAll(10);
    EXPECT_EQ(order.size(), 2U);
    const CameraListLock lock;
    EXPECT_EQ(FindCamera(Camera(3, 30).mac)->listIndex, 1);
}

// The receive thread stores a flood of replies while the GUI thread takes rows a few at a time
// on its wakes: at most one wake is ever on its way, every camera's row ends with its latest
// reply, and rows come in the order in which the cameras first answered.
TEST_F(RowHandOffTest, aFloodOfRepliesReachesTheListWholeWithOneWakeAtATime)
{
    constexpr int kCameras = 300;
    constexpr int kRounds = 5;
    std::counting_semaphore<> woken{0};
    std::atomic<int> onTheirWay{0};
    std::atomic<bool> secondWake{false};
    RowHandOff flood{&context, [&] {
                         if (onTheirWay.fetch_add(1) != 0) {
                             secondWake.store(true);
                         }
                         woken.release();
                         return true;
                     }};
    handOff.Disconnect();
    flood.Connect();
    std::atomic<bool> stored{false};
    std::thread receiver([&] {
        for (int round = 0; round < kRounds; ++round) {
            for (int number = 0; number < kCameras; ++number) {
                Store(Camera(number, static_cast<std::uint8_t>(round + 1)));
            }
        }
        stored.store(true);
    });
    // Until every reply is stored and no wake is left unanswered; a minute at the most.
    for (int waits = 0; waits < 6000 && !(stored.load() && onTheirWay.load() == 0); ++waits) {
        if (!woken.try_acquire_for(10ms)) {
            continue;
        }
        onTheirWay.fetch_sub(1);
        const CameraListLock lock;
        bool more = false;
        Show(flood.Take(7, more));
        if (more) {
            flood.WakeAgain();
        }
    }
    receiver.join();
    flood.Disconnect();
    EXPECT_FALSE(secondWake.load());
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(kCameras));
    for (const auto& [mac, row] : shown) {
        EXPECT_EQ(row.ip[3], kRounds);
    }
    std::vector<CameraMac> firstRows;
    for (const CameraMac& mac : order) {
        if (std::find(firstRows.begin(), firstRows.end(), mac) == firstRows.end()) {
            firstRows.push_back(mac);
        }
    }
    for (int number = 0; number < kCameras; ++number) {
        EXPECT_EQ(firstRows[static_cast<std::size_t>(number)], Camera(number, 1).mac);
    }
}

} // namespace
