#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class CredentialsPrompt;

// Runs one GET on a worker thread while the calling thread waits under an 8000 ms watchdog.
// Dialogs that send commands derive from it, so the four members below are theirs.
class RequestJob
{
public:
    RequestJob(int blockSize, CredentialsPrompt& prompt);
    virtual ~RequestJob();

    // 0 when the worker ended in time (whatever the request's outcome), -1 when the
    // watchdog gave up on it. On the GUI thread it waits in a local event loop that takes
    // no user input.
    int Run(const std::string& url);

    std::string requestUrl;
    std::atomic<bool> watchdogArmed{false};
    std::string responseBody;
    std::int32_t lastError = 0;
};
