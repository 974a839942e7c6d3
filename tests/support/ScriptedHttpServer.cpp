/*
 * Plays an HTTP device on loopback: a thread takes one connection at a time, reads its request,
 * picks a reply, sends it and ends the connection as the reply says. Tests steer it and watch it
 * from their own threads, sharing its state under one mutex and one condition variable. The stop
 * signal is raised by the destructor and its byte is never read, so it stays readable and ends
 * every later socket wait of the thread as well.
 */
#include "ScriptedHttpServer.h"

#include "ServerSockets.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int kTrickleIntervalMs = 500;
// Limits each wait for more bytes, not the request as a whole.
constexpr int kRequestLimitMs = 5000;
constexpr int kSendLimitMs = 5000;
// A held reply that the test never releases goes out after this.
constexpr auto kHoldLimit = std::chrono::seconds(10);

std::string StatusLine(int status)
{
    switch (status) {
    case 200:
        return "200 OK";
    case 401:
        return "401 Unauthorized";
    case 404:
        return "404 Not Found";
    default:
        return std::to_string(status) + " Other";
    }
}

// "GET <target> HTTP/1.0": the target, empty when the request line is cut short.
std::string TargetOf(const std::string& request)
{
    // "GET /a?b HTTP/1.0" has its spaces at 3 and 8, which gives the 4 characters from 4 on. With
    // no space at all, start + 1 wraps to 0 and the second search fails too.
    const std::size_t start = request.find(' ');
    const std::size_t end = request.find(' ', start + 1);
    if (start == std::string::npos || end == std::string::npos) {
        return {};
    }
    return request.substr(start + 1, end - start - 1);
}

} // namespace

std::string DeclaredReply(const std::string& body, int status)
{
    return "HTTP/1.0 " + StatusLine(status) + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

ScriptedHttpServer::ScriptedHttpServer(std::vector<Reply> replies_) : replies(std::move(replies_))
{
    // NextReply indexes up to replies.size() - 1, which would wrap for an empty list.
    if (replies.empty() || !OpenStopSignal(stopSignal)) {
        throw std::runtime_error("scripted HTTP server without replies or stop pipe");
    }
    if (!listener.Listen(16)) {
        throw std::runtime_error("listen on loopback");
    }
    // Started last, because the thread uses the listener, the stop signal and the shared members
    // at once.
    thread = std::thread(&ScriptedHttpServer::Serve, this);
}

ScriptedHttpServer::ScriptedHttpServer() : ScriptedHttpServer(std::vector<Reply>{Reply{}}) {}

ScriptedHttpServer::~ScriptedHttpServer()
{
    // A held reply waits on the condition variable and does not see the stop signal, so it is
    // released first. The signal's sockets close only after the join, as the thread polls them
    // until then.
    Release();
    RaiseStopSignal(stopSignal);
    thread.join();
    CloseStopSignal(stopSignal);
}

std::string ScriptedHttpServer::BaseUrl() const
{
    return listener.BaseUrl();
}

void ScriptedHttpServer::Script(const std::string& path, Reply reply)
{
    // Replies for one path queue up, and each request takes one.
    const std::lock_guard guard(lock);
    script[path].push_back(std::move(reply));
}

void ScriptedHttpServer::Challenge(const std::string& path, std::string challenge)
{
    const std::lock_guard guard(lock);
    challenges[path] = std::move(challenge);
}

void ScriptedHttpServer::Release()
{
    const std::lock_guard guard(lock);
    // Stays set, so replies held after this go out without waiting.
    released = true;
    changed.notify_all();
}

std::vector<std::string> ScriptedHttpServer::Requests() const
{
    const std::lock_guard guard(lock);
    return requests;
}

std::vector<std::string> ScriptedHttpServer::Targets() const
{
    std::vector<std::string> targets;
    // Requests takes the lock itself, so it must not be held here.
    for (const std::string& request : Requests()) {
        targets.push_back(TargetOf(request));
    }
    return targets;
}

bool ScriptedHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock guard(lock);
    // NextReply records a request before it holds the reply, so a test can wait for the request
    // and then call Release.
    return changed.wait_for(guard, limit, [&] { return requests.size() >= count; });
}

bool ScriptedHttpServer::WaitForClientsGone(std::chrono::milliseconds limit) const
{
    std::unique_lock guard(lock);
    // Also true while no connection has been accepted yet.
    return changed.wait_for(guard, limit, [this] { return open == 0; });
}

bool ScriptedHttpServer::WaitReadable(NativeSocket fd, int timeoutMs) const
{
    // A time-out gives 0 and so counts as true; callers learn of it from ReceiveWaiting, which
    // then returns kNothingYet.
    const int readable = ::WaitReadable(fd, stopSignal[0], timeoutMs);
    return readable >= 0 && (readable & 2) == 0;
}

void ScriptedHttpServer::Serve()
{
    // Connections are served strictly in turn: one with a Hold ending keeps the next waiting until
    // its client goes or the server stops.
    for (std::size_t served = 0;; ++served) {
        const int readable = ::WaitReadable(listener.Descriptor(), stopSignal[0], -1);
        if (readable < 0 || (readable & 2) != 0) {
            return;
        }
        const NativeSocket fd = AcceptConnection(listener.Descriptor());
        if (fd == kNoSocket) {
            continue;
        }
        {
            const std::lock_guard guard(lock);
            ++open;
        }
        const std::string request = ReadRequest(fd);
        Answer(fd, NextReply(request, served));
        CloseConnection(fd);
        const std::lock_guard guard(lock);
        // Lowered after the close, so whoever sees 0 knows the sockets are closed.
        --open;
        changed.notify_all();
    }
}

std::string ScriptedHttpServer::ReadRequest(NativeSocket fd) const
{
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos) {
        char buffer[4096];
        if (!WaitReadable(fd, kRequestLimitMs)) {
            break;
        }
        const long n = ReceiveWaiting(fd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        request.append(buffer, static_cast<std::size_t>(n));
    }
    return request;
}

ScriptedHttpServer::Reply ScriptedHttpServer::NextReply(const std::string& request,
                                                        std::size_t connection)
{
    std::unique_lock guard(lock);
    requests.push_back(request);
    changed.notify_all();
    const std::string target = TargetOf(request);
    const std::string path = target.substr(0, target.find('?'));
    // Checked before the script, so a challenged request leaves the scripted replies for its path
    // in place.
    if (const auto challenge = challenges.find(path);
        challenge != challenges.end() && request.find("\r\nAuthorization:") == std::string::npos) {
        return Reply{challenge->second};
    }
    auto scripted = script.find(path);
    // With two replies, connections 0, 1, 2 get replies 0, 1, 1. Challenged and scripted
    // connections count too, so they use up their place in this list.
    Reply reply = replies[std::min(connection, replies.size() - 1)];
    if (scripted != script.end() && !scripted->second.empty()) {
        reply = std::move(scripted->second.front());
        scripted->second.pop_front();
    }
    if (reply.held) {
        // The wait gives up the lock, so the test can call Script or Release meanwhile; `reply` is
        // already a copy of its own.
        changed.wait_for(guard, kHoldLimit, [this] { return released; });
    }
    return reply;
}

void ScriptedHttpServer::Answer(NativeSocket fd, const Reply& reply)
{
    SendAll(fd, reply.bytes);

    switch (reply.ending) {
    case Reply::Ending::Close:
        // Shows the client the end of the reply while the socket stays open; closing with unread
        // bytes could reset the connection instead.
        ShutdownSending(fd);
        // Lets the client read everything before the socket goes.
        while (WaitReadable(fd, kSendLimitMs)) {
            char buffer[256];
            if (ReceiveWaiting(fd, buffer, sizeof buffer) <= 0) {
                return;
            }
        }
        return;
    case Reply::Ending::Reset: {
        // Waits (bounded) until the client has acknowledged every byte, then breaks off.
        for (int waited = 0; waited < kSendLimitMs; waited += 10) {
            // Where the system does not tell, this is 0 on the first check and the loop ends at
            // once.
            if (UnacknowledgedBytes(fd) == 0) {
                break;
            }
            // Watches only the stop signal, which makes this a 10 ms pause that a stopping server
            // cuts short.
            if (!WaitReadable(stopSignal[0], 10)) {
                return;
            }
        }
        ResetOnClose(fd);
        return;
    }
    case Reply::Ending::Hold:
        while (WaitReadable(fd, -1)) {
            char buffer[256];
            if (ReceiveWaiting(fd, buffer, sizeof buffer) <= 0) {
                return;
            }
        }
        return;
    case Reply::Ending::Trickle:
        while (WaitReadable(fd, kTrickleIntervalMs)) {
            char buffer[256];
            const long n = ReceiveWaiting(fd, buffer, sizeof buffer);
            // kNothingYet means a quiet interval, which here is the cue for the next byte and not
            // an end.
            if (n == 0 || n == -1) {
                return;
            }
            if (!SendAll(fd, "x")) {
                return;
            }
        }
        return;
    }
}
