#pragma once

#include "FailureCause.h"
#include "GetResult.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class CredentialsPrompt;
class HttpTransfer;

// Fetches one URL with a single HTTP/1.0 GET and hands back the body. Get blocks its thread;
// Cancel may be called from any other thread.
class HttpGetClient
{
public:
    explicit HttpGetClient(CredentialsPrompt& prompt);
    HttpGetClient(const HttpGetClient&) = delete;
    HttpGetClient& operator=(const HttpGetClient&) = delete;

    // Ignored while a call of Get is in progress.
    void SetBlockSize(int n);
    // The camera the requests go to, by MAC address: the credentials kept for it are offered,
    // and those it accepts are kept for it. Empty (the default): none are offered or kept.
    // Ignored while a call of Get is in progress.
    void SetCameraMac(std::string mac);
    bool IsCancelled();
    // Makes the running call of Get end with GetCancelled at once.
    void Cancel();

    // `watchdogArmed` is cleared while the credentials prompt is up.
    int Get(std::string url, std::string& body, std::atomic<bool>& watchdogArmed);
    // 0 and the components updated, or 1 and nothing changed.
    int SplitUrl(const std::string& url);
    // 0 for 200, 1 for 401 and 407, 2 for 404, 3 for 503, 4 for 502, 5 for 504, else the
    // status itself; a status that cannot be read (0 or less) is an unmapped one.
    static int ClassifyStatus(long status);

    // The HTTP library's description of the last failure to reach the device, for diagnostics.
    const std::string& ErrorText() const { return errorText; }
    // Why the last call of Get failed, for the user.
    const FailureCause& LastFailure() const { return failure; }

private:
    int Perform(const std::string& url, std::string& body, std::atomic<bool>& watchdogArmed);
    // The session, the connection and the request, with a poll between each.
    int OpenHandles(HttpTransfer& transfer);
    // Sends until the device answers without asking for credentials, or the allowance of
    // prompts is spent. The credentials the camera accepted last are offered before the user
    // is asked, and those it accepts are kept for it (by its MAC address). A Digest answer
    // refused only for its old nonce (stale) goes again on the new one without asking.
    int SendWithCredentials(HttpTransfer& transfer, std::atomic<bool>& watchdogArmed);
    // The result of a response that asks for no credentials.
    int Judge(long status);

    // Lets Cancel wake the transfer from another thread for as long as the handles live.
    struct Running
    {
        HttpGetClient& client;
        Running(HttpGetClient& client, HttpTransfer& transfer);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    };
    int End(int result);

    std::string lastUrl;
    std::int32_t blockSize = 1024;
    std::string host;
    std::uint32_t port = 80;
    std::string pathAndQuery;
    std::string cameraMac;
    bool busy = false;   // guarded by busyLock
    bool cancel = false; // guarded by cancelLock
    std::mutex busyLock;
    std::mutex cancelLock;

    CredentialsPrompt& prompt;
    HttpTransfer* running = nullptr; // the transfer of the call under way; guarded by cancelLock
    std::string errorText;
    FailureCause failure;
};
