#pragma once

#include "CredentialsPrompt.h"
#include "HttpTransfer.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>
#include <windows.h>
#include <wininet.h>

// The request that a WinINet transfer has just seen refused with 401 or 407, kept until it is
// sent again or closed, so that WinINet's own credentials dialog can be shown for it. The GUI
// waits for one request at a time, so one is kept per process.
struct ChallengedRequest
{
    HINTERNET request = nullptr;
    bool proxy = false; // 407: the credentials are the proxy's
};
// Runs `use` with the request last challenged (null when there is none) while no transfer can
// close it.
void UseChallengedRequest(const std::function<void(const ChallengedRequest&)>& use);

// HttpTransfer on WinINet, the system's internet client library: a session, a connection and a
// request handle, closed request first. Its blocking calls end early only when their handle is
// closed, so Wake closes the request.
class WinInetTransfer : public HttpTransfer
{
public:
    WinInetTransfer(std::string& body, int blockSize, std::function<bool()> isCancelled);
    ~WinInetTransfer() override;

    int OpenSession() override;
    int SetDeviceAddress(const std::string& host, std::uint32_t port) override;
    int OpenRequest(const std::string& pathAndQuery) override;
    int Send() override;
    long Status() const override { return status; }
    FailureCause SendFailure() const override;
    Challenge LastChallenge() const override { return ReadChallenge(challenges); }
    bool UseCredentials(const Credentials& credentials) override;
    void Wake() override;
    std::string ErrorText() const override;

private:
    // The request handle, or null once Wake has closed it.
    HINTERNET Request();
    bool Cancelled();
    // A request handle for `object`, or null.
    HINTERNET OpenRequestHandle();
    // Puts a new request handle, carrying `header`, in place of the one sent.
    bool ResendWith(const std::string& header);
    int ReadBody(HINTERNET handle);
    // Reads the rest of a response that is not kept, so that the request can be sent again.
    void SkipBody(HINTERNET handle);

    std::string& body;
    const int blockSize;
    const std::function<bool()> isCancelled;

    HINTERNET session = nullptr;
    HINTERNET connection = nullptr;
    std::string object; // the request's path and query
    std::mutex requestLock;
    HINTERNET request = nullptr; // guarded by requestLock
    bool woken = false;          // guarded by requestLock

    // The response under way.
    long status = 0;
    std::vector<std::string> challenges;
    DWORD lastError = 0;
    // Why the last challenge could not be answered; never holds a secret.
    std::string answerError;
};
