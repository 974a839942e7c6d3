#pragma once

#include "FailureCause.h"
#include "HttpText.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct Credentials;

// One GET for the length of one call of HttpGetClient::Get: its session, its connection to the
// device and its request, over the system's HTTP library (libcurl on Linux, WinINet on Windows).
// Sending also reads the body of a 200 into the caller's buffer, judging its declared length
// first.
class HttpTransfer
{
public:
    virtual ~HttpTransfer() = default;
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Each returns GetOk or its own failure code (GetNoSession, GetNoConnection, GetNoRequest).
    virtual int OpenSession() = 0;
    // Names the device the request goes to; nothing is sent before Send.
    virtual int SetDeviceAddress(const std::string& host, std::uint32_t port) = 0;
    virtual int OpenRequest(const std::string& pathAndQuery) = 0;

    // GetOk when a whole response arrived (for a 200, with its body in place); otherwise
    // GetSendFailed, GetBodyFailed or GetCancelled.
    virtual int Send() = 0;
    // The status of the last response; 0 or less when it could not be read.
    virtual long Status() const = 0;
    // Why the last Send that ended with GetSendFailed failed.
    virtual FailureCause SendFailure() const = 0;
    // What the last 401 or 407 asked for.
    virtual Challenge LastChallenge() const = 0;
    // The next Send answers the last challenge with these credentials.
    virtual bool UseCredentials(const Credentials& credentials) = 0;
    // Makes a Send under way notice at once that it is cancelled. Called from another thread.
    virtual void Wake() = 0;
    // The library's description of the last failure, for diagnostics.
    virtual std::string ErrorText() const = 0;

protected:
    HttpTransfer() = default;
};

// The system's transfer. `isCancelled` is asked while a Send waits.
std::unique_ptr<HttpTransfer> MakeHttpTransfer(std::string& body, int blockSize,
                                               std::function<bool()> isCancelled);
