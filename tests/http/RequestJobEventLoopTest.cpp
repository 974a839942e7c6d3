/*
 * Runs one request through a 401 reply, a scripted prompt and a second reply while a timer ticks
 * on the same thread. The timer can fire only if Run handles events as it waits, so the tick count
 * and the running state it saw prove that it does.
 */
#include "RequestJob.h"
#include "ScriptedCredentialsPrompt.h"
#include "ScriptedHttpServer.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

// What only a job waiting in Qt's event loop on the GUI thread does: the thread keeps
// handling events meanwhile.

namespace {

class Owner : public RequestJob
{
public:
    explicit Owner(CredentialsPrompt& credentials) : RequestJob(512, credentials) {}
};

TEST(RequestJob, OwnerKeepsHandlingEventsButNotClosingWhileItWaits)
{
    ScriptedHttpServer server(
        {{"HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"ipcam\"\r\n\r\n"},
         {DeclaredReply("ok")}});
    ScriptedCredentialsPrompt prompt({Credentials{"admin", "s3cret"}});
    Owner owner(prompt);
    int ticks = 0;
    bool runningSeen = false;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        ++ticks;
        runningSeen = runningSeen || owner.IsRunning();
    });
    // An interval of 0 fires on every pass of the event loop, so even a short wait gives ticks.
    ticker.start(0);

    EXPECT_EQ(owner.Run(server.Url("/Cmd.cgi")), 0);
    ticker.stop();

    EXPECT_EQ(owner.responseBody, "ok");
    EXPECT_EQ(prompt.AskedOn(), std::this_thread::get_id());
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(runningSeen);
    EXPECT_FALSE(owner.IsRunning());
}

} // namespace
