#include "RequestJob.h"

#include "HttpGetClient.h"
#include "ScriptedCredentialsPrompt.h"
#include "ScriptedHttpServer.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>

// The same cases run with Run blocking (no GUI wait installed) and, in a second program whose
// main makes a QCoreApplication and installs the Qt wait, with Run waiting in an event loop on
// the GUI thread.

namespace {

using namespace std::chrono_literals;
using Ending = ScriptedHttpServer::Reply::Ending;
using Clock = std::chrono::steady_clock;

const std::string kUnauthorized =
    "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"ipcam\"\r\n\r\n";
const Credentials kUser{"admin", "s3cret"};
// How much later than planned a wait may end on a loaded two-core machine: under a sanitizer
// that slows every lock and system call, up to about three quarters of a second was seen.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr auto kLateness = 1000ms;
#else
constexpr auto kLateness = 300ms;
#endif

// Run by way of a dialog-like owner, as the settings dialogs do.
class Owner : public RequestJob
{
public:
    explicit Owner(CredentialsPrompt& credentials) : RequestJob(512, credentials) {}
};

bool OnGuiThread()
{
    const GuiWait* gui = InstalledGuiWait();
    return gui != nullptr && gui->OnGuiThread();
}

TEST(RequestJob, DeviceStillSendingAfterThePeriodIsAbandonedAfterEightSeconds)
{
    ScriptedHttpServer server({{"HTTP/1.0 200 OK\r\n\r\nstart", Ending::Trickle}});
    ScriptedCredentialsPrompt prompt;
    Owner owner(prompt);
    owner.responseBody = "earlier body";

    const auto start = Clock::now();
    EXPECT_EQ(owner.Run(server.Url("/GetDDNS.cgi")), -1);
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, 8000ms);
    EXPECT_LE(waited, 8000ms + kLateness);

    EXPECT_EQ(owner.responseBody, "earlier body");
    EXPECT_EQ(owner.lastError, 0);
    EXPECT_FALSE(owner.IsRunning());
    // The abandoned request was cancelled: it lets go of the device at once.
    EXPECT_TRUE(server.WaitForClientsGone(2s));
}

TEST(RequestJob, OwnerMayGoTheMomentTheWatchdogGivesUp)
{
    ScriptedHttpServer server({{"HTTP/1.0 200 OK\r\n\r\nstart", Ending::Trickle}});
    ScriptedCredentialsPrompt prompt;
    auto owner = std::make_unique<Owner>(prompt);

    EXPECT_EQ(owner->Run(server.Url("/GetDDNS.cgi")), -1);
    owner.reset();

    EXPECT_TRUE(server.WaitForClientsGone(2s));
}

TEST(RequestJob, PromptUpForTwentySecondsKeepsRunWaitingUntilTheRequestEnds)
{
    ScriptedHttpServer server({{kUnauthorized}, {DeclaredReply("after the prompt")}});
    ScriptedCredentialsPrompt prompt({kUser}, 20s);
    Owner owner(prompt);

    const auto start = Clock::now();
    EXPECT_EQ(owner.Run(server.Url("/Cmd.cgi?cmd=GetIP")), 0);
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, 20s);
    EXPECT_LE(waited, 20s + kLateness);

    EXPECT_EQ(owner.responseBody, "after the prompt");
    EXPECT_EQ(owner.lastError, 0);
    EXPECT_EQ(prompt.Asked(), 1);
    EXPECT_EQ(prompt.AskedOn() == std::this_thread::get_id(), OnGuiThread());
    EXPECT_TRUE(owner.watchdogArmed);
}

// The user takes 7.7 s of the first period to type; the request sent again then needs 2 s.
TEST(RequestJob, RequestSentAfterThePromptGetsAWholeNewPeriod)
{
    // Four body bytes, one every 500 ms.
    ScriptedHttpServer server(
        {{kUnauthorized}, {"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n", Ending::Trickle}});
    ScriptedCredentialsPrompt prompt({kUser}, 7700ms);
    Owner owner(prompt);

    EXPECT_EQ(owner.Run(server.Url("/Cmd.cgi?cmd=Reboot")), 0);

    EXPECT_EQ(owner.responseBody, "xxxx");
    EXPECT_EQ(owner.lastError, 0);
    EXPECT_EQ(prompt.Asked(), 1);
}

TEST(RequestJob, FailureAfterSuccessKeepsTheFirstBody)
{
    const std::string first("first\0body", 10);
    ScriptedHttpServer server(
        {{DeclaredReply(first)}, {"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n"}});
    ScriptedCredentialsPrompt prompt;
    Owner owner(prompt);

    EXPECT_EQ(owner.Run(server.Url("/GetDDNS.cgi")), 0);
    EXPECT_EQ(owner.lastError, 0);
    EXPECT_EQ(owner.responseBody, first);

    EXPECT_EQ(owner.Run(server.Url("/GetDDNS.cgi")), 0);
    EXPECT_EQ(owner.lastError, GetNotFound);
    EXPECT_EQ(owner.responseBody, first);
    EXPECT_EQ(owner.requestUrl, server.Url("/GetDDNS.cgi"));
}

TEST(RequestJob, SilentDeviceEndsWithinTheFirstPeriod)
{
    ScriptedHttpServer server({{"", Ending::Hold}});
    ScriptedCredentialsPrompt prompt;
    Owner owner(prompt);
    owner.responseBody = "earlier body";

    const auto start = Clock::now();
    EXPECT_EQ(owner.Run(server.Url("/Cmd.cgi")), 0);
    // The device's silence is given up on after 3000 ms without a byte.
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, 3000ms);
    EXPECT_LE(waited, 3000ms + kLateness);

    EXPECT_EQ(owner.lastError, GetSendFailed);
    EXPECT_EQ(owner.responseBody, "earlier body");
}

} // namespace
