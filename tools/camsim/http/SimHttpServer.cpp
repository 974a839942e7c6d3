#include "SimHttpServer.h"

#include "CameraCommands.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The longest request head taken: far above the longest command the finder builds, even
// with every value percent-encoded.
constexpr std::size_t kHeadLimit = 8192;
// Connections served at once; further clients wait in the listen backlog.
constexpr std::size_t kMaxConnections = 64;
constexpr int kBacklog = 16;
// What is read and thrown away after a refused oversized head, so closing does not reset
// the connection before the client has read the reply.
constexpr std::size_t kDrainLimit = 1 << 20;

int Listen(const Ipv4Address& ip, std::uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    std::memcpy(&address.sin_addr.s_addr, ip.data(), ip.size());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, kBacklog) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

std::uint16_t BoundPort(int fd)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

} // namespace

SimHttpServer::SimHttpServer(HttpServerConfig config, CameraHttpObserver& observer)
    : config_(std::move(config)), observer_(observer), authenticator_(config_.auth)
{}

SimHttpServer::~SimHttpServer()
{
    Stop();
    for (Camera& camera : cameras_) {
        if (camera.listenFd >= 0) {
            close(camera.listenFd);
        }
    }
}

std::size_t SimHttpServer::AddCamera(CameraHttpConfig camera)
{
    const std::lock_guard lock(mutex_);
    cameras_.push_back({std::move(camera.mac), camera.port, std::move(camera.settings), -1});
    return cameras_.size() - 1;
}

void SimHttpServer::Start()
{
    for (std::size_t i = 0; i < cameras_.size(); ++i) {
        Camera& camera = cameras_[i];
        camera.listenFd = Listen(camera.settings.wlan.ip, camera.port);
        if (camera.listenFd < 0) {
            throw std::runtime_error("camera " + camera.mac + " cannot listen on " +
                                     FormatDotted(camera.settings.wlan.ip) + ":" +
                                     std::to_string(camera.port) + ": " + std::strerror(errno));
        }
        {
            const std::lock_guard lock(mutex_);
            camera.port = BoundPort(camera.listenFd);
        }
        observer_.Listening(i, camera.settings.wlan.ip, camera.port);
    }
    int wake[2];
    if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("no wake-up pipe: ") + std::strerror(errno));
    }
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    thread_ = std::thread(&SimHttpServer::Serve, this);
}

void SimHttpServer::Stop()
{
    if (!thread_.joinable()) {
        return;
    }
    const char byte = 0;
    while (write(wakeWrite_, &byte, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
    for (Connection& connection : connections_) {
        close(connection.fd);
    }
    connections_.clear();
    close(wakeRead_);
    close(wakeWrite_);
}

DeviceSettings SimHttpServer::Settings(std::size_t camera) const
{
    const std::lock_guard lock(mutex_);
    return cameras_.at(camera).settings;
}

std::uint16_t SimHttpServer::Port(std::size_t camera) const
{
    const std::lock_guard lock(mutex_);
    return cameras_.at(camera).port;
}

void SimHttpServer::Serve()
{
    std::vector<pollfd> polled;
    for (;;) {
        const bool accepting = connections_.size() < kMaxConnections;
        polled.clear();
        polled.push_back({wakeRead_, POLLIN, 0});
        for (const Camera& camera : cameras_) {
            polled.push_back({accepting ? camera.listenFd : -1, POLLIN, 0});
        }
        auto now = std::chrono::steady_clock::now();
        auto nextDeadline = now + std::chrono::hours(1);
        for (const Connection& connection : connections_) {
            polled.push_back({connection.fd, POLLIN, 0});
            nextDeadline = std::min(nextDeadline, connection.deadline);
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextDeadline - now);
        const int ready = poll(polled.data(), polled.size(),
                               static_cast<int>(std::max<std::int64_t>(wait.count(), 0)));
        if (ready < 0 && errno != EINTR) {
            std::perror("ERROR: http poll");
            return;
        }
        if (polled[0].revents != 0) {
            return;
        }

        // Connections first: their indexes in `polled` are only valid until one is added.
        now = std::chrono::steady_clock::now();
        const std::size_t firstConnection = 1 + cameras_.size();
        std::vector<Connection> kept;
        for (std::size_t i = 0; i < connections_.size(); ++i) {
            Connection& connection = connections_[i];
            bool open = true;
            if (polled[firstConnection + i].revents != 0) {
                open = ReadFrom(connection);
            } else if (now >= connection.deadline) {
                SendAndClose(connection.fd, TextReply(408, "request head too slow\n"));
                open = false;
            }
            if (open) {
                kept.push_back(std::move(connection));
            }
        }
        connections_ = std::move(kept);

        for (std::size_t camera = 0; camera < cameras_.size(); ++camera) {
            if (polled[1 + camera].revents != 0) {
                AcceptAll(camera);
            }
        }
    }
}

void SimHttpServer::AcceptAll(std::size_t camera)
{
    while (connections_.size() < kMaxConnections) {
        const int fd =
            accept4(cameras_[camera].listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            return;
        }
        connections_.push_back(
            {fd, camera, {}, std::chrono::steady_clock::now() + config_.clientTimeout});
    }
}

bool SimHttpServer::ReadFrom(Connection& connection)
{
    char block[4096];
    for (;;) {
        const ssize_t size = recv(connection.fd, block, sizeof block, 0);
        if (size == 0 || (size < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            close(connection.fd);
            return false;
        }
        if (size < 0) {
            break;
        }
        connection.received.append(block, static_cast<std::size_t>(size));
        if (connection.received.size() > kHeadLimit) {
            break;
        }
    }
    const auto headEnd = FindHeadEnd(connection.received);
    if (headEnd && *headEnd <= kHeadLimit) {
        Answer(connection, *headEnd);
        return false;
    }
    if (connection.received.size() <= kHeadLimit) {
        return true;
    }
    const bool lineTooLong = connection.received.find('\n') > kHeadLimit;
    SendAndClose(connection.fd, lineTooLong ? TextReply(414, "request line too long\n")
                                            : TextReply(431, "request head too long\n"));
    return false;
}

void SimHttpServer::Answer(Connection& connection, std::size_t headEnd)
{
    auto parsed = ParseRequestHead(std::string_view(connection.received).substr(0, headEnd));
    if (auto* refusal = std::get_if<HttpReply>(&parsed)) {
        SendAndClose(connection.fd, *refusal);
        return;
    }
    const RequestHead& request = std::get<RequestHead>(parsed);
    SendAndClose(connection.fd, Handle(connection.camera, request));
}

HttpReply SimHttpServer::Handle(std::size_t camera, const RequestHead& request)
{
    CommandRecord record{cameras_[camera].mac, request.path, request.rawQuery, {}, false, 0};
    auto params = DecodeQuery(request.rawQuery);
    if (params) {
        record.params = *params;
    }
    record.authorized = authenticator_.Accepts(request);

    HttpReply reply;
    if (request.method != "GET") {
        reply = TextReply(405, "only GET\n");
        reply.headers.emplace_back("Allow", "GET");
    } else if (!record.authorized) {
        reply = TextReply(401, "authentication required\n");
        reply.headers.emplace_back("WWW-Authenticate", authenticator_.Challenge());
    } else if (!params) {
        reply = TextReply(400, "broken percent escape in the query\n");
    } else {
        CommandOutcome outcome;
        WlanSettings wlan;
        {
            const std::lock_guard lock(mutex_);
            outcome = RunCameraCommand(request.path, *params, cameras_[camera].settings,
                                       config_.ddnsCrlf);
            wlan = cameras_[camera].settings.wlan;
        }
        if (outcome.wlanApplied) {
            observer_.WlanApplied(camera, wlan);
            MoveCamera(camera, wlan.ip);
        }
        reply = std::move(outcome.reply);
    }
    record.status = reply.status;
    if (config_.log) {
        config_.log->Write(record);
    }
    return reply;
}

void SimHttpServer::MoveCamera(std::size_t camera, const Ipv4Address& ip)
{
    Camera& moved = cameras_[camera];
    sockaddr_in current{};
    socklen_t size = sizeof current;
    getsockname(moved.listenFd, reinterpret_cast<sockaddr*>(&current), &size);
    if (std::memcmp(&current.sin_addr.s_addr, ip.data(), ip.size()) == 0) {
        return;
    }
    const int fd = Listen(ip, moved.port);
    if (fd < 0) {
        std::fprintf(stderr, "ERROR: camera %s cannot listen on %s:%u: %s\n", moved.mac.c_str(),
                     FormatDotted(ip).c_str(), static_cast<unsigned int>(moved.port),
                     std::strerror(errno));
        return;
    }
    close(moved.listenFd);
    moved.listenFd = fd;
    observer_.Listening(camera, ip, moved.port);
}

void SimHttpServer::SendAndClose(int fd, const HttpReply& reply)
{
    const std::string text = SerializeReply(reply);
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t size =
            send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (size < 0 && errno == EINTR) {
            continue;
        }
        if (size <= 0) {
            break;
        }
        sent += static_cast<std::size_t>(size);
    }
    shutdown(fd, SHUT_WR);
    char block[4096];
    for (std::size_t drained = 0; drained < kDrainLimit;) {
        const ssize_t size = recv(fd, block, sizeof block, MSG_DONTWAIT);
        if (size <= 0) {
            break;
        }
        drained += static_cast<std::size_t>(size);
    }
    close(fd);
}
