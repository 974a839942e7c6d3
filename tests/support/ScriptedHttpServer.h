#pragma once

#include "LoopbackTcpPort.h"
#include "NativeSocket.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One 200 response (or `status`) with a Content-Length header and the given body.
std::string DeclaredReply(const std::string& body, int status = 200);

// A raw HTTP server on an ephemeral loopback port, playing a device: it answers each
// connection with a scripted reply, byte for byte, and records the requests it read.
class ScriptedHttpServer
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
        std::string bytes = DeclaredReply("OK\n");
        Ending ending = Ending::Close;
        // Waits for Release (at most 10 s) before answering, like a device that takes its time.
        bool held = false;
    };

    // Connections get `replies` in turn; the last one answers any further connection too.
    explicit ScriptedHttpServer(std::vector<Reply> replies);
    // Answers every connection with a 200 and the body "OK\n".
    ScriptedHttpServer();
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    // "http://127.0.0.1:<port>", the base URL of the device.
    std::string BaseUrl() const;
    std::string Url(const std::string& pathAndQuery) const { return BaseUrl() + pathAndQuery; }

    // The next request for `path` (the target up to "?") gets `reply`, ahead of the replies
    // given at construction.
    void Script(const std::string& path, Reply reply);
    // Every request for `path` that carries no Authorization header gets `challenge` (a 401),
    // as a device that asks for credentials does; the others go on as scripted.
    void Challenge(const std::string& path, std::string challenge);
    // Lets held replies go.
    void Release();

    // The requests as read, in the order they arrived.
    std::vector<std::string> Requests() const;
    // Their targets (path and query).
    std::vector<std::string> Targets() const;
    // Waits (bounded) until `count` requests have arrived.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const;
    // Waits (bounded) until the client has gone from every connection made so far.
    bool WaitForClientsGone(std::chrono::milliseconds limit) const;

private:
    void Serve();
    std::string ReadRequest(NativeSocket fd) const;
    Reply NextReply(const std::string& request, std::size_t connection);
    void Answer(NativeSocket fd, const Reply& reply);
    bool WaitReadable(NativeSocket fd, int timeoutMs) const; // false when the server is stopping

    const std::vector<Reply> replies;
    LoopbackTcpPort listener;
    NativeSocket stopSignal[2] = {kNoSocket, kNoSocket};

    // The server thread and the test share what follows.
    mutable std::mutex lock;
    mutable std::condition_variable_any changed;
    std::vector<std::string> requests;
    std::map<std::string, std::deque<Reply>> script;
    std::map<std::string, std::string> challenges;
    bool released = false;
    int open = 0; // connections not yet closed
    std::thread thread;
};
