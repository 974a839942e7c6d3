/*
 * Checks, in a child process, that RxThread ends with a failure status and prints exactly one line
 * when its port is already taken.
 */
#include "DiscoveryEndpoint.h"
#include "RxThread.h"
#include "UdpSocket.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Another program holds the port without address reuse, so the reply socket cannot bind.
TEST(RxThreadDeathTest, portHeldExclusivelyEndsProcessWithFailureAndOneLine)
{
    const UdpSocket holder("0.0.0.0", 0, false);
    SetDiscoveryEndpoint({holder.Port(), "127.0.0.1"});
    const std::string stdoutPath =
        testing::TempDir() + "rxthread-stdout-" + std::to_string(getpid()) + ".txt";

    // EXPECT_EXIT matches only stderr, so the child sends its stdout to a file that the parent
    // reads afterwards. Exit code 99 keeps a failed redirect apart from the expected EXIT_FAILURE.
    EXPECT_EXIT(
        {
            if (std::freopen(stdoutPath.c_str(), "w", stdout) == nullptr) {
                std::_Exit(99);
            }
            RxThread(nullptr);
        },
        testing::ExitedWithCode(EXIT_FAILURE), "");

    std::ifstream file(stdoutPath);
    std::stringstream text;
    text << file.rdbuf();
    std::remove(stdoutPath.c_str());
    EXPECT_EQ(text.str(),
              "ERROR: SOCKET transmit test fails " + std::to_string(-EADDRINUSE) + "\n");
}

} // namespace
