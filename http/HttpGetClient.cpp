/*
 * Runs one GET at a time and turns its outcome into a result code, an error text and a failure
 * cause. Get claims the client through the busy flag, Perform splits the URL, opens a transfer and
 * registers it for Cancel, and SendWithCredentials repeats the request while the device asks for
 * credentials. Two locks divide the shared state: busyLock covers the claim and the settings,
 * cancelLock the cancel flag and the pointer to the running transfer.
 */
#include "HttpGetClient.h"

#include "CameraCredentials.h"
#include "CredentialsPrompt.h"
#include "HttpTransfer.h"
#include "Secrets.h"

namespace {

// How many times the user is asked for credentials within one call.
constexpr int kCredentialsAllowance = 3;
// How many times in a row a stale Digest nonce is answered again before the refusal stands.
constexpr int kStaleAnswers = 3;
// The class of a status that could not be read: like any unmapped status, an HTTP error.
constexpr int kUnreadableStatus = -1;

} // namespace

HttpGetClient::HttpGetClient(CredentialsPrompt& prompt_) : prompt(prompt_) {}

void HttpGetClient::SetBlockSize(int n)
{
    // Perform reads the settings without this lock, which works because the setters change nothing
    // while busy is set.
    const std::lock_guard lock(busyLock);
    if (!busy) {
        blockSize = n;
    }
}

void HttpGetClient::SetCameraMac(std::string mac)
{
    const std::lock_guard lock(busyLock);
    if (!busy) {
        cameraMac = std::move(mac);
    }
}

bool HttpGetClient::IsCancelled()
{
    const std::lock_guard lock(cancelLock);
    return cancel;
}

void HttpGetClient::Cancel()
{
    // Held across Wake, so the transfer cannot go away during it: ~Running needs the same lock
    // before the handles are destroyed. The flag is set first, so a woken Send finds it when it
    // asks.
    const std::lock_guard lock(cancelLock);
    cancel = true;
    if (running) {
        running->Wake();
    }
}

int HttpGetClient::Get(std::string url, std::string& body, std::atomic<bool>& watchdogArmed)
{
    {
        const std::lock_guard lock(busyLock);
        if (busy) {
            // A second caller leaves without passing End, which would release the first caller's
            // claim and drop its cancel request.
            return GetBusy;
        }
        busy = true;
    }
    return End(Perform(url, body, watchdogArmed));
}

int HttpGetClient::End(int result)
{
    {
        const std::lock_guard lock(busyLock);
        busy = false;
    }
    {
        const std::lock_guard lock(cancelLock);
        // Cleared after a call rather than at its start, so a Cancel that arrives before Get still
        // ends that call; RunJobWorker depends on this when its job is already abandoned.
        cancel = false;
    }
    return result;
}

int HttpGetClient::Perform(const std::string& url, std::string& body,
                           std::atomic<bool>& watchdogArmed)
{
    errorText.clear();
    failure = {};
    if (url != lastUrl) {
        lastUrl = url;
        if (SplitUrl(url) != 0) {
            return GetBadUrl;
        }
    }
    if (IsCancelled()) {
        return GetCancelled;
    }
    const std::unique_ptr<HttpTransfer> transfer =
        MakeHttpTransfer(body, blockSize, [this] { return IsCancelled(); });
    if (const int opened = OpenHandles(*transfer); opened != GetOk) {
        return opened;
    }
    // Declared after the transfer and so destroyed before it, which takes the pointer away from
    // Cancel while the handles still exist. An earlier Cancel found nothing to wake, but its flag
    // is polled before the first Send.
    const Running registered(*this, *transfer);
    return SendWithCredentials(*transfer, watchdogArmed);
}

int HttpGetClient::OpenHandles(HttpTransfer& transfer)
{
    if (const int opened = transfer.OpenSession(); opened != GetOk) {
        return opened;
    }
    if (IsCancelled()) {
        return GetCancelled;
    }
    if (const int addressed = transfer.SetDeviceAddress(host, port); addressed != GetOk) {
        return addressed;
    }
    if (IsCancelled()) {
        return GetCancelled;
    }
    return transfer.OpenRequest(pathAndQuery);
}

int HttpGetClient::SendWithCredentials(HttpTransfer& transfer, std::atomic<bool>& watchdogArmed)
{
    int allowance = kCredentialsAllowance;
    bool keptOffered = false;
    bool answeredDigest = false; // the last request carried a Digest answer
    int staleAnswers = 0;        // in a row
    // What the last request carried, until the device has judged it; wiped however this ends.
    Credentials offered;
    bool offering = false;
    const struct Wipe
    {
        Credentials& credentials;
        ~Wipe() { WipeCredentials(credentials); }
    } wipe{offered};

    for (;;) {
        if (IsCancelled()) {
            return GetCancelled;
        }
        const int sent = transfer.Send();
        // Copied out now because the transfer ends with Perform, while ErrorText can be read after
        // Get.
        errorText = transfer.ErrorText();
        if (sent != GetOk) {
            failure = sent == GetSendFailed ? transfer.SendFailure()
                                            : FailureCause{FailureCause::BadReply, 0};
            return sent;
        }
        const long status = transfer.Status();
        // Only a camera's own credentials are kept: a proxy's (407) are not the camera's.
        const bool cameraAsks = status == 401;
        if (ClassifyStatus(status) != 1) {
            // A 404 keeps the credentials too: what counts is that the device no longer asks for
            // them, not that the resource was found.
            if (offering) {
                KeepCameraCredentials(cameraMac, offered);
            }
            return Judge(status);
        }
        const Challenge challenge = transfer.LastChallenge();
        // This path leaves the offered pair untouched, so UseCredentials below sends it again. A
        // fourth stale answer in a row counts as a refusal, so a device that keeps reporting stale
        // cannot hold the loop here.
        if (answeredDigest && challenge.stale && staleAnswers < kStaleAnswers) {
            // The credentials were right, only the nonce too old: answered again on the new
            // one, without asking.
            ++staleAnswers;
        } else {
            staleAnswers = 0;
            const bool refused = offering;
            if (refused && cameraAsks) {
                ForgetCameraCredentials(cameraMac);
            }
            WipeCredentials(offered);
            offering = false;
            // The kept credentials get one try per call and cost nothing from the allowance.
            if (cameraAsks && !keptOffered) {
                keptOffered = true;
                offering = FindCameraCredentials(cameraMac, offered);
            }
            if (!offering) {
                // Three prompts take the allowance from 3 to 0, and the next refusal ends the call
                // without a fourth.
                if (allowance == 0) {
                    failure = {FailureCause::CredentialsRefused, 0};
                    return GetAuthFailed;
                }
                --allowance;
                // Must be cleared before Ask: WorkerPrompt calls the owner's prompt without its
                // lock and relies on the waiting side not giving up meanwhile.
                watchdogArmed = false;
                std::optional<Credentials> typed = prompt.Ask(host, challenge.realm, refused);
                watchdogArmed = true;
                if (!typed) {
                    failure = {FailureCause::CredentialsRefused, 0};
                    return GetAuthFailed;
                }
                offered.user.assign(typed->user);
                offered.password.assign(typed->password);
                WipeCredentials(*typed);
                // Kept only once the camera accepts them.
                offering = cameraAsks;
            }
        }
        answeredDigest = challenge.digest;
        if (!transfer.UseCredentials(offered)) {
            // The challenge cannot be answered (a scheme or parameters not spoken here).
            errorText = transfer.ErrorText();
            failure = {FailureCause::BadReply, 0};
            return GetAuthFailed;
        }
    }
}

int HttpGetClient::Judge(long status)
{
    // 502, 503 and 504 have classes of their own but share the default branch: a 503 gives
    // GetHttpError with 503 in the failure cause.
    switch (ClassifyStatus(status)) {
    case 0:
        return GetOk;
    case 2:
        failure = {FailureCause::HttpStatus, status};
        return GetNotFound;
    case kUnreadableStatus:
        failure = {FailureCause::BadReply, 0};
        return GetHttpError;
    default:
        failure = {FailureCause::HttpStatus, status};
        return GetHttpError;
    }
}

HttpGetClient::Running::Running(HttpGetClient& client_, HttpTransfer& transfer) : client(client_)
{
    const std::lock_guard lock(client.cancelLock);
    client.running = &transfer;
}

HttpGetClient::Running::~Running()
{
    const std::lock_guard lock(client.cancelLock);
    client.running = nullptr;
}

int HttpGetClient::SplitUrl(const std::string& url)
{
    std::optional<UrlParts> parts = SplitUrlText(url);
    if (!parts) {
        return 1;
    }
    host = std::move(parts->host);
    port = parts->port;
    pathAndQuery = std::move(parts->pathAndQuery);
    return 0;
}

int HttpGetClient::ClassifyStatus(long status)
{
    if (status <= 0) {
        return kUnreadableStatus;
    }
    switch (status) {
    case 200:
        return 0;
    case 401:
    case 407:
        return 1;
    case 404:
        return 2;
    case 503:
        return 3;
    case 502:
        return 4;
    case 504:
        return 5;
    default:
        return static_cast<int>(status);
    }
}
