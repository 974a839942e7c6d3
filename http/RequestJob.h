#pragma once

#include "FailureCause.h"
#include "GuiWait.h"

#include <atomic>
#include <cstdint>
#include <string>

class CredentialsPrompt;
struct JobState;

// Runs one GET on a worker thread while the calling thread waits under an 8000 ms watchdog.
// Dialogs that send commands derive from it, so the four members below are theirs.
class RequestJob
{
public:
    RequestJob(int blockSize, CredentialsPrompt& prompt);
    virtual ~RequestJob();
    RequestJob(const RequestJob&) = delete;
    RequestJob& operator=(const RequestJob&) = delete;

    // 0 when the worker ended in time (whatever the request's outcome), -1 when the
    // watchdog gave up on it. On the GUI thread of the installed GUI wait it waits in that
    // wait's loop, taking no user input, and shows the credentials prompt there for the
    // worker; elsewhere it blocks.
    int Run(const std::string& url);
    // Sends one command and judges it by the outcome rule of every sender: success only when
    // the worker ended in time and the request left lastError, cleared beforehand, at 0.
    bool SendCommand(const std::string& url);
    // True while Run waits. The owner's window keeps painting meanwhile and must not close
    // (closeEvent, reject) while this is true.
    bool IsRunning() const { return running; }
    // Gives up on the request Run waits for on the GUI thread, as the watchdog does at the end
    // of a period: Run returns -1 with lastFailure Abandoned. Does nothing when Run does not
    // wait there.
    void AbandonRun();

    std::string requestUrl;
    // The camera the requests go to, by MAC address: the credentials kept for it are offered
    // and those it accepts are kept for it. Empty: none are offered or kept.
    std::string cameraMac;
    std::atomic<bool> watchdogArmed{false};
    std::string responseBody;
    std::int32_t lastError = 0;
    // Why the last request failed: set with lastError, or when the watchdog gave up.
    FailureCause lastFailure;

protected:
    // Called on the GUI thread as Run starts waiting for its worker and as it stops: the owner
    // may show which device it waits for.
    virtual void WaitChanged(bool waiting);

    // Whether the user's input reaches the windows while Run waits on the GUI thread; an owner
    // that sets it holds back what must not act meanwhile, and may call AbandonRun.
    bool takesInputWhileWaiting = false;

private:
    bool WaitBlocking(JobState& state);
    bool WaitOnGuiThread(JobState& state, GuiWait& gui);
    bool PeriodRenewed(JobState& state);

    const int blockSize;
    CredentialsPrompt& prompt;
    bool running = false;
    // Set by AbandonRun for the wait under way.
    bool abandonAsked = false;
    // The loop Run waits in on the GUI thread, while it does.
    GuiWait::Loop* waitLoop = nullptr;
};
