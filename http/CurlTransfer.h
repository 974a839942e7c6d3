#pragma once

#include "CurlHandles.h"
#include "HttpTransfer.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// HttpTransfer on libcurl's multi interface: the session, the connection and the request are
// its easy, URL and multi handles. Sending also reads the body of a 200 into the caller's
// buffer, judging its declared length first. A camera's challenge is answered with our own
// Authorization header, as on Windows, never by libcurl: after a stale Digest nonce, libcurl
// answers on the old one again.
class CurlTransfer : public HttpTransfer
{
public:
    CurlTransfer(std::string& body, int blockSize, std::function<bool()> isCancelled);
    ~CurlTransfer() override;

    int OpenSession() override;
    int SetDeviceAddress(const std::string& host, std::uint32_t port) override;
    int OpenRequest(const std::string& pathAndQuery) override;
    int Send() override;
    long Status() const override;
    FailureCause SendFailure() const override;
    Challenge LastChallenge() const override { return ReadChallenge(challenges); }
    bool UseCredentials(const Credentials& credentials) override;
    void Wake() override;
    std::string ErrorText() const override;

private:
    using Clock = std::chrono::steady_clock;
    enum class BodyMode
    {
        None, // the response's body is not kept
        Declared,
        Undeclared,
    };

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static int OnConnected(void* self, char*, char*, int, int);

    // Judges the response whose header block has ended: false when no body is to be read.
    bool HeadersEnded();
    // The connection ended (closed or broken) after a status line and before the blank line.
    bool HeaderBlockCutOff(CURLcode code) const;
    // False once no more of the body is wanted.
    bool KeepBody(const char* data, std::size_t length);
    CURLcode Transfer();
    int Outcome(CURLcode code);

    std::string& body;
    const int blockSize;
    const std::function<bool()> isCancelled;

    // Our answer to the camera's challenge, sent on every request from the next Send on;
    // outlives the easy handle that points to it.
    SecretHeaders authorization;
    // Declared in the order that closes the request first, then the connection, then the session.
    EasyHandle easy;
    UrlHandle url;
    MultiHandle multi;
    bool added = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string target; // the request's path and query, as on the request line
    // Why the last challenge could not be answered; never holds a secret.
    std::string answerError;

    // The response under way.
    std::vector<std::string> challenges;
    std::optional<std::int32_t> contentLength;
    bool statusLineSeen = false;
    bool headerBlockEnded = false;
    BodyMode bodyMode = BodyMode::None;
    bool responseEnded = false; // a response whose body is not wanted has been read
    std::size_t declaredFilled = 0;
    std::vector<char> scratch;
    std::size_t scratchFilled = 0;
    int abortResult = 0;
    CURLcode lastCode = CURLE_OK;
    Clock::time_point lastProgress;
};
