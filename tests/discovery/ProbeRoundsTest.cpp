#include "DiscoveryDatagram.h"
#include "DiscoveryEndpoint.h"
#include "Probe.h"
#include "UdpSocket.h"

#include <chrono>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The probes reach a socket the test holds on loopback. A start right after another cancels the
// rounds still due from the first: one probe at once from each, then the second's two later
// rounds, the last about 750 ms after the start.
TEST(ProbeRoundsTest, newStartCancelsTheRoundsStillDue)
{
    const UdpSocket device;
    const DiscoveryEndpoint before = CurrentDiscoveryEndpoint();
    SetDiscoveryEndpoint({device.Port(), "127.0.0.1"});

    const Clock::time_point start = Clock::now();
    StartProbeRounds();
    StartProbeRounds();
    std::vector<Clock::duration> heard;
    // Well past the last round: nothing more comes once it has gone.
    while (const auto probe = device.Receive(1500ms)) {
        EXPECT_EQ(*probe, std::vector<std::uint8_t>(DiscoveryProbe.begin(), DiscoveryProbe.end()));
        heard.push_back(Clock::now() - start);
        ASSERT_LE(heard.size(), 10u);
    }
    SetDiscoveryEndpoint(before);

    ASSERT_EQ(heard.size(), 4u);
    EXPECT_LT(heard[1], 250ms);
    EXPECT_GE(heard[2], 250ms);
    EXPECT_GE(heard[3], 750ms);
}

} // namespace
