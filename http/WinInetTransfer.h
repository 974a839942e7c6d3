#pragma once

#include "HttpTransfer.h"

#include <mutex>
#include <string>
#include <vector>
#include <windows.h>
#include <wininet.h>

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
    int ReadBody(HINTERNET handle);
    // Reads the rest of a response that is not kept, so that the request can be sent again.
    void SkipBody(HINTERNET handle);

    std::string& body;
    const int blockSize;
    const std::function<bool()> isCancelled;

    HINTERNET session = nullptr;
    HINTERNET connection = nullptr;
    std::mutex requestLock;
    HINTERNET request = nullptr; // guarded by requestLock
    bool woken = false;          // guarded by requestLock

    // The response under way.
    long status = 0;
    std::vector<std::string> challenges;
    DWORD lastError = 0;
};
