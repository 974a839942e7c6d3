#include "ReplySocket.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// The kernel grants twice the request, capped at net.core.rmem_max; the default buffer holds
// only about 256 replies.
TEST(ReplySocketTest, asksForALargeReceiveBuffer)
{
    std::ifstream limitFile("/proc/sys/net/core/rmem_max");
    long limit = 0;
    if (!(limitFile >> limit)) {
        GTEST_SKIP() << "net.core.rmem_max is not readable";
    }
    ReplySocket socket;
    ASSERT_EQ(socket.Open(0), 0);
    EXPECT_GE(socket.ReceiveBufferBytes(), 2 * std::min<long>(kReplySocketBufferRequest, limit));
}

} // namespace
