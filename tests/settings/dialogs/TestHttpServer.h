#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// An HTTP/1.0 server on 127.0.0.1 with an ephemeral port that records the target of every
// request it receives and answers from a per-path script (200 with a short body otherwise).
class TestHttpServer
{
public:
    struct Reply
    {
        int status = 200;
        std::string body = "OK\n";
        // Held replies wait for Release (at most 10 s), like a device that takes its time.
        bool held = false;
    };

    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // "http://127.0.0.1:<port>", the base URL of the simulated device.
    std::string BaseUrl() const;
    // The next request for `path` (the target up to "?") gets `reply`; later ones the default.
    void Script(const std::string& path, Reply reply);
    // Request targets (path and query) in the order they arrived.
    std::vector<std::string> Targets() const;
    // Lets held replies go.
    void Release();

private:
    void Serve();
    void Answer(int connection);
    Reply NextReply(const std::string& target);

    int listener = -1;
    std::uint16_t port = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex; // guards targets, script and released; the server thread and the test
    std::condition_variable releasing;
    bool released = false;
    std::vector<std::string> targets;
    std::map<std::string, std::deque<Reply>> script;
    std::thread server;
};
