#include "HttpGetClient.h"
#include "JobState.h"
#include "Secrets.h"

namespace {

// The worker's side of the credentials prompt: asks the owner's prompt, directly or through
// the waiting GUI thread, and never once the run has been abandoned.
class WorkerPrompt : public CredentialsPrompt
{
public:
    explicit WorkerPrompt(JobState& state_) : state(state_) {}

    std::optional<Credentials> Ask(const std::string& host, const std::string& realm,
                                   bool refused) override
    {
        std::unique_lock lock(state.lock);
        if (state.abandoned) {
            return std::nullopt;
        }
        if (!state.promptOnWaiter) {
            // The watchdog does not give up while the prompt is up (watchdogArmed is clear),
            // so the owner outlives this call.
            lock.unlock();
            std::optional<Credentials> answer = state.ownerPrompt.Ask(host, realm, refused);
            lock.lock();
            ++state.promptsClosed;
            state.Notify();
            return answer;
        }
        state.promptRequest = JobState::PromptRequest{host, realm, refused};
        state.Notify();
        state.changed.wait(lock, [this] { return state.promptAnswer || state.abandoned; });
        if (!state.promptAnswer) {
            return std::nullopt;
        }
        std::optional<Credentials> answer = *state.promptAnswer;
        if (*state.promptAnswer) {
            WipeCredentials(**state.promptAnswer);
        }
        state.promptAnswer.reset();
        return answer;
    }

private:
    JobState& state;
};

} // namespace

void RunJobWorker(const std::shared_ptr<JobState>& state, const std::string& url,
                  const std::string& cameraMac, int blockSize)
{
    WorkerPrompt prompt(*state);
    HttpGetClient client(prompt);
    std::string body;
    client.SetBlockSize(blockSize);
    client.SetCameraMac(cameraMac);
    state->watchdogArmed = true;
    {
        const std::lock_guard lock(state->lock);
        state->client = &client;
        if (state->abandoned) {
            client.Cancel();
        }
    }
    const int result = client.Get(url, body, state->watchdogArmed);

    const std::lock_guard lock(state->lock);
    state->client = nullptr;
    state->result = result;
    state->failure = client.LastFailure();
    if (result == GetOk) {
        state->body = std::move(body);
    }
    state->finished = true;
    state->Notify();
}
