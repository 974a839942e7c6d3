#include "CameraList.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Holds the list for a busy wait of `hold`, as the window does while it writes rows.
void HoldList(std::chrono::nanoseconds hold)
{
    const CameraListLock lock;
    const auto until = Clock::now() + hold;
    while (Clock::now() < until) {
    }
}

// The receive thread takes the list for every reply while the window takes it now and then for
// a few microseconds. Each time the window gives it back, the receive thread must go on: a
// receive thread left asleep on a free list stores no reply until someone else happens to take
// the list and give it back, and a quiet window never does.
TEST(ListLock, ReceiveThreadGoesOnWheneverTheWindowGivesTheListBack)
{
    std::atomic<long> stored{0};
    std::atomic<bool> stop{false};
    std::thread receiver([&] {
        while (!stop.load()) {
            const CameraListLock lock;
            stored.fetch_add(1);
        }
    });
    // Holds of every length up to a few microseconds, so that some end while the receive thread
    // is between its last look at the list and its sleep.
    constexpr auto kLongestHold = 4000ns;
    constexpr auto kAsleep = 1s;
    const auto deadline = Clock::now() + 3s;
    bool slept = false;
    for (long handOver = 0; handOver < 200'000 && Clock::now() < deadline && !slept; ++handOver) {
        HoldList(std::chrono::nanoseconds(handOver % kLongestHold.count()));
        const long before = stored.load();
        const auto givenUp = Clock::now() + kAsleep;
        while (stored.load() == before && Clock::now() < givenUp) {
            std::this_thread::yield();
        }
        slept = stored.load() == before;
    }
    stop.store(true);
    // A receive thread still asleep is woken by this hold.
    HoldList(0ns);
    receiver.join();
    EXPECT_FALSE(slept) << "the receive thread slept for " << kAsleep.count()
                        << " s on a free list";
}

} // namespace
