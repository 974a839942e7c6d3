#include "ScriptedHttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kTrickleIntervalMs = 500;
constexpr int kRequestLimitMs = 5000;
constexpr int kSendLimitMs = 5000;
// A held reply that the test never releases goes out after this.
constexpr auto kHoldLimit = std::chrono::seconds(10);

void SendAll(int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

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
    if (replies.empty() || ::pipe(stopPipe) != 0) {
        throw std::runtime_error("scripted HTTP server without replies or stop pipe");
    }
    if (!listener.Listen(16)) {
        throw std::runtime_error("listen on loopback");
    }
    thread = std::thread(&ScriptedHttpServer::Serve, this);
}

ScriptedHttpServer::ScriptedHttpServer() : ScriptedHttpServer(std::vector<Reply>{Reply{}}) {}

ScriptedHttpServer::~ScriptedHttpServer()
{
    Release();
    const char stop = 's';
    [[maybe_unused]] const ssize_t written = ::write(stopPipe[1], &stop, 1);
    thread.join();
    ::close(stopPipe[0]);
    ::close(stopPipe[1]);
}

std::string ScriptedHttpServer::BaseUrl() const
{
    return listener.BaseUrl();
}

void ScriptedHttpServer::Script(const std::string& path, Reply reply)
{
    const std::lock_guard guard(lock);
    script[path].push_back(std::move(reply));
}

void ScriptedHttpServer::Release()
{
    const std::lock_guard guard(lock);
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
    for (const std::string& request : Requests()) {
        targets.push_back(TargetOf(request));
    }
    return targets;
}

bool ScriptedHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock guard(lock);
    return changed.wait_for(guard, limit, [&] { return requests.size() >= count; });
}

bool ScriptedHttpServer::WaitForClientsGone(std::chrono::milliseconds limit) const
{
    std::unique_lock guard(lock);
    return changed.wait_for(guard, limit, [this] { return open == 0; });
}

bool ScriptedHttpServer::WaitReadable(int fd, int timeoutMs) const
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
    ::poll(fds, 2, timeoutMs);
    return (fds[1].revents & POLLIN) == 0;
}

void ScriptedHttpServer::Serve()
{
    for (std::size_t served = 0;; ++served) {
        pollfd fds[2] = {{listener.Descriptor(), POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) {
            return;
        }
        const int fd = ::accept4(listener.Descriptor(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        {
            const std::lock_guard guard(lock);
            ++open;
        }
        const std::string request = ReadRequest(fd);
        Answer(fd, NextReply(request, served));
        ::close(fd);
        const std::lock_guard guard(lock);
        --open;
        changed.notify_all();
    }
}

std::string ScriptedHttpServer::ReadRequest(int fd) const
{
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos) {
        char buffer[4096];
        if (!WaitReadable(fd, kRequestLimitMs)) {
            break;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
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
    auto scripted = script.find(target.substr(0, target.find('?')));
    Reply reply = replies[std::min(connection, replies.size() - 1)];
    if (scripted != script.end() && !scripted->second.empty()) {
        reply = std::move(scripted->second.front());
        scripted->second.pop_front();
    }
    if (reply.held) {
        changed.wait_for(guard, kHoldLimit, [this] { return released; });
    }
    return reply;
}

void ScriptedHttpServer::Answer(int fd, const Reply& reply)
{
    SendAll(fd, reply.bytes);

    switch (reply.ending) {
    case Reply::Ending::Close:
        ::shutdown(fd, SHUT_WR);
        // Lets the client read everything before the socket goes.
        while (WaitReadable(fd, kSendLimitMs)) {
            char buffer[256];
            if (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) {
                return;
            }
        }
        return;
    case Reply::Ending::Reset: {
        // Waits (bounded) until the client has acknowledged every byte, then breaks off.
        for (int waited = 0; waited < kSendLimitMs; waited += 10) {
            int unacknowledged = 0;
            if (::ioctl(fd, SIOCOUTQ, &unacknowledged) != 0 || unacknowledged == 0) {
                break;
            }
            if (!WaitReadable(stopPipe[0], 10)) {
                return;
            }
        }
        const linger abort{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        return;
    }
    case Reply::Ending::Hold:
        while (WaitReadable(fd, -1)) {
            char buffer[256];
            if (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) {
                return;
            }
        }
        return;
    case Reply::Ending::Trickle:
        while (WaitReadable(fd, kTrickleIntervalMs)) {
            char buffer[256];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN)) {
                return;
            }
            if (::send(fd, "x", 1, MSG_NOSIGNAL) != 1) {
                return;
            }
        }
        return;
    }
}
