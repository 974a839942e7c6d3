#include "DiscoveryEndpoint.h"
#include "Probe.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

// A destination no socket can send to makes the send fail without touching the network.
TEST(SendProbeTest, failedSendPrintsItsLineWithTwoSpaces)
{
    const DiscoveryEndpoint before = CurrentDiscoveryEndpoint();
    SetDiscoveryEndpoint({4000, "not an address"});
    testing::internal::CaptureStdout();
    const int result = SendProbe();
    const std::string printed = testing::internal::GetCapturedStdout();
    SetDiscoveryEndpoint(before);

    EXPECT_EQ(result, -EINVAL);
    EXPECT_EQ(printed, "ERROR:  SOCKET transmit test fails " + std::to_string(-EINVAL) + "\n");
}

} // namespace
