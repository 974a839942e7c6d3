/*
 * Answers HTTP requests on a loopback socket from one background thread, one connection at a time,
 * so a held reply also delays the connections behind it. The constructor listens before it starts
 * the thread, so a client can connect as soon as it returns. For each connection the thread reads
 * up to the blank line, cuts out the target, records it and picks the reply under the mutex, then
 * sends and closes. Its polls are short so that the stop flag is noticed soon.
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Waits this long for a connection or request bytes before looking at the stop flag again.
constexpr int kPollMs = 50;
// A request line and headers from the HTTP client fit well within this.
constexpr std::size_t kMaxRequest = 16384;
// A client that has not finished its request by then is dropped.
constexpr int kRequestTimeoutMs = 5000;
// A held reply that the test never releases goes out after this.
constexpr auto kHoldLimit = std::chrono::seconds(10);

std::string StatusLine(int status)
{
    switch (status) {
    case 200:
        return "HTTP/1.0 200 OK\r\n";
    case 401:
        return "HTTP/1.0 401 Unauthorized\r\n";
    case 404:
        return "HTTP/1.0 404 Not Found\r\n";
    default:
        return "HTTP/1.0 " + std::to_string(status) + " Other\r\n";
    }
}

// Loops because send may take only part of the data. MSG_NOSIGNAL makes a client that has hung up
// an error return instead of a SIGPIPE, which would end the test process.
void SendAll(int connection, const std::string& data)
{
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = send(connection, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

} // namespace

TestHttpServer::TestHttpServer()
{
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0 from the zeroed address, so the kernel picks a free one and getsockname
    // writes it back.
    socklen_t length = sizeof(address);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The destructor does not run when the constructor throws, so the socket is closed here.
        if (listener >= 0) {
            close(listener);
        }
        throw std::runtime_error("test HTTP server cannot listen on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    server = std::thread(&TestHttpServer::Serve, this);
}

TestHttpServer::~TestHttpServer()
{
    // Comes before join, because a thread waiting on a held reply looks at released and not at
    // stopping. The listener is closed last, as the thread polls it until it ends.
    Release();
    stopping = true;
    server.join();
    close(listener);
}

std::string TestHttpServer::BaseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port);
}

void TestHttpServer::Script(const std::string& path, Reply reply)
{
    const std::lock_guard lock(mutex);
    script[path].push_back(std::move(reply));
}

std::vector<std::string> TestHttpServer::Targets() const
{
    const std::lock_guard lock(mutex);
    return targets;
}

void TestHttpServer::Release()
{
    {
        const std::lock_guard lock(mutex);
        // Never reset, so replies held after this go out at once.
        released = true;
    }
    releasing.notify_all();
}

void TestHttpServer::Serve()
{
    while (!stopping) {
        pollfd waiting{listener, POLLIN, 0};
        if (poll(&waiting, 1, kPollMs) <= 0) {
            continue;
        }
        const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            Answer(connection);
            close(connection);
        }
    }
}

void TestHttpServer::Answer(int connection)
{
    std::string request;
    // Counts only polls that brought nothing: 100 of them at 50 ms reach the limit.
    int waited = 0;
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequest) {
        if (stopping || waited >= kRequestTimeoutMs) {
            return;
        }
        pollfd readable{connection, POLLIN, 0};
        if (poll(&readable, 1, kPollMs) <= 0) {
            waited += kPollMs;
            continue;
        }
        char block[1024];
        const ssize_t n = recv(connection, block, sizeof(block), 0);
        if (n <= 0) {
            return;
        }
        request.append(block, static_cast<std::size_t>(n));
    }
    // "GET <target> HTTP/1.0"
    const std::size_t start = request.find(' ');
    // When no space was found, start + 1 wraps to 0, so this search is still valid and the check
    // below covers both.
    const std::size_t end = request.find(' ', start + 1);
    if (start == std::string::npos || end == std::string::npos) {
        return;
    }
    // The target is recorded before any hold, so a test can see the request while its reply is
    // still waiting.
    const Reply reply = NextReply(request.substr(start + 1, end - start - 1));
    if (reply.held) {
        std::unique_lock lock(mutex);
        releasing.wait_for(lock, kHoldLimit, [this] { return released; });
    }
    SendAll(connection, StatusLine(reply.status) +
                            "Content-Length: " + std::to_string(reply.body.size()) +
                            "\r\nConnection: close\r\n\r\n" + reply.body);
}

TestHttpServer::Reply TestHttpServer::NextReply(const std::string& target)
{
    const std::lock_guard lock(mutex);
    targets.push_back(target);
    // "/a?x=1" looks up "/a"; without a "?" the whole target is the key. An unknown path gets a
    // new empty queue and so the default reply.
    auto& queued = script[target.substr(0, target.find('?'))];
    if (queued.empty()) {
        return {};
    }
    Reply reply = std::move(queued.front());
    queued.pop_front();
    return reply;
}
