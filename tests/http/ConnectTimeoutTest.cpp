#include "HttpGetClient.h"
#include "LoopbackTcpPort.h"
#include "ScriptedCredentialsPrompt.h"

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// A loopback listener whose accept queue is full: the kernel drops every new handshake, so a
// connection to it never completes, and nothing leaves the machine.
class FullListener
{
public:
    FullListener()
    {
        if (!listener.Listen(0)) {
            return;
        }
        port = listener.Port();
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        const socklen_t length = sizeof address;
        // Queues connections nobody accepts until one no longer completes.
        for (int i = 0; i < 8; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            queued.push_back(fd);
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), length);
            pollfd writable{fd, POLLOUT, 0};
            if (::poll(&writable, 1, 500) == 0) {
                full = true;
                return;
            }
        }
    }
    ~FullListener()
    {
        for (int fd : queued) {
            ::close(fd);
        }
    }
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;

    LoopbackTcpPort listener;
    std::uint16_t port = 0;
    bool full = false;
    std::vector<int> queued;
};

TEST(HttpGetClient, ConnectionThatNeverCompletesFailsAfterTheConnectTimeout)
{
    FullListener device;
    ASSERT_TRUE(device.full) << "the accept queue of the loopback listener did not fill";
    ScriptedCredentialsPrompt prompt;
    HttpGetClient client(prompt);
    std::string body = "before";
    std::atomic<bool> armed{true};

    const auto start = std::chrono::steady_clock::now();
    const int result =
        client.Get("http://127.0.0.1:" + std::to_string(device.port) + "/Cmd.cgi", body, armed);
    const auto took = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(result, GetSendFailed) << client.ErrorText();
    EXPECT_EQ(body, "before");
    // Gave up only once the 3000 ms connect time-out had passed (a loose lower bound).
    EXPECT_GE(took, std::chrono::milliseconds(2900));
}

} // namespace
