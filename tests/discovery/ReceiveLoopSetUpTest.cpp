#include "DiscoveryEndpoint.h"
#include "RxThread.h"
#include "UdpSocket.h"

#include <cerrno>
#include <chrono>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The probe goes to a socket the test holds. Another socket holds the reply port without
// address reuse, so the reply socket cannot bind: the loop must give up before it probes.
// Loopback delivers a datagram before the send returns, so an empty socket here means no probe
// was sent.
TEST(ReceiveLoopSetUpTest, failedBindSendsNoProbe)
{
    const UdpSocket portHolder("127.0.0.1", 0, false);
    const UdpSocket device("127.0.0.2", portHolder.Port(), true);
    const DiscoveryEndpoint before = CurrentDiscoveryEndpoint();
    SetDiscoveryEndpoint({portHolder.Port(), "127.0.0.2"});

    const int result = ReceiveLoop(nullptr);
    SetDiscoveryEndpoint(before);

    EXPECT_EQ(result, -EADDRINUSE);
    EXPECT_FALSE(device.Receive(0ms).has_value());
}

} // namespace
