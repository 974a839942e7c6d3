#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A raw HTTP server on an ephemeral loopback port that answers each connection with the next
// scripted reply, byte for byte, and records the requests it read.
class ScriptedServer
{
public:
    struct Reply
    {
        enum class Ending
        {
            Close,   // orderly close after the bytes
            Reset,   // the connection breaks (RST) once the client has the bytes
            Hold,    // stays open, sending nothing more, until the server stops
            Trickle, // sends one more byte now and then until the client goes
        };
        std::string bytes;
        Ending ending = Ending::Close;
    };

    // The last reply answers any further connection too.
    explicit ScriptedServer(std::vector<Reply> replies);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    std::string Url(const std::string& pathAndQuery) const;
    std::vector<std::string> Requests() const;
    // Waits (bounded) until `count` requests have arrived.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const;
    // Waits (bounded) until the client has gone from every connection made so far.
    bool WaitForClientsGone(std::chrono::milliseconds limit) const;

private:
    void Serve();
    void Answer(int fd, const Reply& reply);
    bool WaitReadable(int fd, int timeoutMs) const; // false when the server is stopping

    const std::vector<Reply> replies;
    int listener = -1;
    int stopPipe[2] = {-1, -1};
    std::uint16_t port = 0;

    mutable std::mutex lock;
    mutable std::condition_variable_any changed;
    std::vector<std::string> requests; // guarded by lock
    int open = 0;                      // connections not yet closed; guarded by lock
    std::thread thread;
};

// One 200 response with a Content-Length header and the given body.
std::string DeclaredReply(const std::string& body);
