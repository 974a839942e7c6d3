#include "RequestJob.h"

#include "HttpGetClient.h"
#include "JobState.h"
#include "Secrets.h"

#include <chrono>
#include <system_error>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kWatchdogPeriod{8000};

// The busy cursor while a request is under way, hidden while the credentials prompt is up.
class BusyCursor
{
public:
    explicit BusyCursor(GuiWait& gui_) : gui(gui_) { Show(); }
    ~BusyCursor() { Hide(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    void Show()
    {
        if (!shown) {
            gui.ShowBusy(true);
            shown = true;
        }
    }
    void Hide()
    {
        if (shown) {
            gui.ShowBusy(false);
            shown = false;
        }
    }

private:
    GuiWait& gui;
    bool shown = false;
};

// Forgets the loop Run waits in however the wait ends.
struct LoopMark
{
    GuiWait::Loop*& mark;
    LoopMark(GuiWait::Loop*& m, GuiWait::Loop& loop) : mark(m) { mark = &loop; }
    ~LoopMark() { mark = nullptr; }
    LoopMark(const LoopMark&) = delete;
    LoopMark& operator=(const LoopMark&) = delete;
};

// Called with state.lock held when the worker is to be given up: it is cancelled and will
// not reach the owner again.
void Abandon(JobState& state)
{
    state.abandoned = true;
    state.wake = nullptr;
    if (state.client) {
        state.client->Cancel();
    }
    state.changed.notify_all();
}

// Clears the running mark however Run returns.
struct RunningMark
{
    bool& running;
    explicit RunningMark(bool& r) : running(r) { running = true; }
    ~RunningMark() { running = false; }
};

} // namespace

RequestJob::RequestJob(int blockSize_, CredentialsPrompt& prompt_)
    : blockSize(blockSize_), prompt(prompt_)
{}

RequestJob::~RequestJob() = default;

int RequestJob::Run(const std::string& url)
{
    requestUrl = url;
    lastFailure = {};
    abandonAsked = false;
    GuiWait* const gui = InstalledGuiWait();
    const bool onGui = gui != nullptr && gui->OnGuiThread();
    const auto state = std::make_shared<JobState>(prompt, onGui);
    try {
        std::thread(RunJobWorker, state, requestUrl, cameraMac, blockSize).detach();
    } catch (const std::system_error&) {
        return -1;
    }
    const RunningMark mark(running);
    if (onGui) {
        WaitChanged(true);
    }
    const bool ended = onGui ? WaitOnGuiThread(*state, *gui) : WaitBlocking(*state);
    if (onGui) {
        WaitChanged(false);
    }
    if (!ended) {
        lastFailure = {abandonAsked ? FailureCause::Abandoned : FailureCause::NoAnswer, 0};
        return -1;
    }

    const std::lock_guard lock(state->lock);
    watchdogArmed = state->watchdogArmed.load();
    if (state->result == GetOk) {
        responseBody = std::move(state->body);
    } else {
        lastError = state->result;
        lastFailure = state->failure;
    }
    return 0;
}

void RequestJob::WaitChanged(bool) {}

void RequestJob::AbandonRun()
{
    if (waitLoop != nullptr) {
        abandonAsked = true;
        waitLoop->Wake();
    }
}

bool RequestJob::SendCommand(const std::string& url)
{
    lastError = 0;
    return Run(url) == 0 && lastError == 0;
}

// Called with state.lock held when a period has ended with the worker still running.
bool RequestJob::PeriodRenewed(JobState& state)
{
    watchdogArmed = state.watchdogArmed.load();
    if (watchdogArmed) {
        Abandon(state);
    }
    return !watchdogArmed;
}

bool RequestJob::WaitBlocking(JobState& state)
{
    std::unique_lock lock(state.lock);
    auto periodEnd = Clock::now() + kWatchdogPeriod;
    for (;;) {
        const std::uint32_t promptsClosed = state.promptsClosed;
        if (state.changed.wait_until(lock, periodEnd, [&] {
                return state.finished || state.promptsClosed != promptsClosed;
            })) {
            if (state.finished) {
                return true;
            }
            // The request sent again with the answer gets a whole period.
            periodEnd = Clock::now() + kWatchdogPeriod;
            continue;
        }
        if (!PeriodRenewed(state)) {
            return false;
        }
        periodEnd += kWatchdogPeriod;
    }
}

bool RequestJob::WaitOnGuiThread(JobState& state, GuiWait& gui)
{
    const std::unique_ptr<GuiWait::Loop> loop = gui.NewLoop();
    const LoopMark mark(waitLoop, *loop);
    BusyCursor cursor(gui);

    std::unique_lock lock(state.lock);
    // Cleared under the lock whenever this wait ends, before the loop goes.
    state.wake = [&loop = *loop] { loop.Wake(); };
    auto periodEnd = Clock::now() + kWatchdogPeriod;
    for (;;) {
        if (state.finished) {
            state.wake = nullptr;
            return true;
        }
        if (abandonAsked) {
            Abandon(state);
            return false;
        }
        if (state.promptRequest) {
            const JobState::PromptRequest request = *state.promptRequest;
            state.promptRequest.reset();
            lock.unlock();
            cursor.Hide();
            std::optional<Credentials> answer =
                prompt.Ask(request.host, request.realm, request.refused);
            cursor.Show();
            lock.lock();
            state.promptAnswer = answer;
            if (answer) {
                WipeCredentials(*answer);
            }
            state.changed.notify_all();
            // The request sent again with the answer gets a whole period, however long the
            // user took to type.
            periodEnd = Clock::now() + kWatchdogPeriod;
            continue;
        }
        if (Clock::now() >= periodEnd) {
            if (!PeriodRenewed(state)) {
                return false;
            }
            periodEnd += kWatchdogPeriod;
            continue;
        }
        lock.unlock();
        loop->Run(periodEnd, takesInputWhileWaiting);
        lock.lock();
    }
}
