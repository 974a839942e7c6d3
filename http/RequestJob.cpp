#include "RequestJob.h"

#include "HttpGetClient.h"
#include "JobState.h"
#include "Secrets.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <system_error>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kWatchdogPeriod{8000};

bool OnGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The wait cursor over every window of a GUI application while a request is under way.
class WaitCursor
{
public:
    WaitCursor() : shown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (shown) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        }
    }
    ~WaitCursor()
    {
        if (shown) {
            QGuiApplication::restoreOverrideCursor();
        }
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    const bool shown;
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
    const bool onGui = OnGuiThread();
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
    const bool ended = onGui ? WaitInEventLoop(*state) : WaitBlocking(*state);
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
        waitLoop->quit();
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

bool RequestJob::WaitInEventLoop(JobState& state)
{
    QEventLoop loop;
    QTimer periodTimer;
    periodTimer.setSingleShot(true);
    // A coarse timer may end the period up to 5% late.
    periodTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&periodTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
    std::optional<WaitCursor> cursor(std::in_place);

    waitLoop = &loop;
    const auto noLoop = qScopeGuard([this] { waitLoop = nullptr; });
    const QEventLoop::ProcessEventsFlags flags =
        takesInputWhileWaiting ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;

    std::unique_lock lock(state.lock);
    // A posted Quit event rather than a queued call: the event is made and freed by Qt alone, so
    // ThreadSanitizer, blind to Qt's own locks, sees no object of ours pass between threads.
    state.wake = [&loop] { QCoreApplication::postEvent(&loop, new QEvent(QEvent::Quit)); };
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
            cursor.reset();
            std::optional<Credentials> answer =
                prompt.Ask(request.host, request.realm, request.refused);
            cursor.emplace();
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
        const auto now = Clock::now();
        if (now >= periodEnd) {
            if (!PeriodRenewed(state)) {
                return false;
            }
            periodEnd += kWatchdogPeriod;
            continue;
        }
        lock.unlock();
        periodTimer.start(std::chrono::ceil<std::chrono::milliseconds>(periodEnd - now));
        loop.exec(flags);
        lock.lock();
    }
}
