#pragma once

#include "CredentialsPrompt.h"
#include "FailureCause.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class HttpGetClient;

// What one run of a request job shares between its worker and the waiting thread. The worker
// owns a reference to it and never touches the job's owner, so the owner may go the moment
// the waiting side gives up.
struct JobState
{
    explicit JobState(CredentialsPrompt& ownerPrompt_, bool promptOnWaiter_)
        : ownerPrompt(ownerPrompt_), promptOnWaiter(promptOnWaiter_)
    {}

    // The prompt of the job's owner; used only while the run is not abandoned.
    CredentialsPrompt& ownerPrompt;
    // The waiting thread shows the prompt for the worker (it is the GUI thread).
    const bool promptOnWaiter;

    // Written by the worker's Get, read by the waiting side when a period ends.
    std::atomic<bool> watchdogArmed{true};

    std::mutex lock;
    std::condition_variable changed; // any of the fields below changed
    // Set by the waiting side when it gives up; then the worker must not use ownerPrompt.
    bool abandoned = false;
    // Counted by the worker each time the owner's prompt, shown on the worker's own thread, has
    // closed.
    std::uint32_t promptsClosed = 0;
    // Set by the worker while its Get runs, so that giving up can cancel it.
    HttpGetClient* client = nullptr;
    // Written by the worker when Get has returned.
    bool finished = false;
    int result = 0;
    FailureCause failure;
    std::string body;
    // A prompt the worker asks the waiting side to show, and the answer.
    struct PromptRequest
    {
        std::string host;
        std::string realm;
        bool refused = false;
    };
    std::optional<PromptRequest> promptRequest;
    std::optional<std::optional<Credentials>> promptAnswer;
    // Wakes the waiting side's event loop; set by it while it waits in one.
    std::function<void()> wake;

    // Callers hold `lock`.
    void Notify()
    {
        changed.notify_all();
        if (wake) {
            wake();
        }
    }
};

// Runs one GET for a job on the calling (worker) thread and leaves the outcome in `state`.
// `cameraMac` names the camera whose kept credentials the request may offer.
void RunJobWorker(const std::shared_ptr<JobState>& state, const std::string& url,
                  const std::string& cameraMac, int blockSize);
