#include "SimHttpServer.h"

#include "CameraCommands.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <microhttpd.h>
#include <poll.h>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace {

// Memory for one connection's request head and reply: far above the longest command the finder
// builds, even with every value percent-encoded and a Digest header repeating the URI. A longer
// request line is answered 414, longer headers 431.
constexpr std::size_t kConnectionMemory = 16384;
// Digest nonces remembered with their use counts, enough for every client that is in the middle
// of the two-request exchange.
constexpr unsigned int kRememberedNonces = 256;

using ResponsePtr = std::unique_ptr<MHD_Response, decltype(&MHD_destroy_response)>;

// Visible ASCII only, from "/" on: a target with spaces, controls or 8-bit bytes is not one a
// client that encodes its query would send.
bool IsPlainTarget(const std::string& target)
{
    return !target.empty() && target.front() == '/' &&
           std::ranges::all_of(target, [](char c) { return c > ' ' && c < 0x7f; });
}

// What libmicrohttpd keeps for one request between the calls of its handler.
struct RequestState
{
    // The target as it came, before libmicrohttpd decodes it: the command log and the query
    // decoding need the raw bytes ("+" stays "+", a broken escape is refused).
    std::string target;
    // The answer delay has passed.
    bool delayed = false;
};

ResponsePtr PlainResponse(const std::string& body, const std::string& contentType = "text/plain")
{
    ResponsePtr response(MHD_create_response_from_buffer(
                             body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY),
                         &MHD_destroy_response);
    if (response) {
        MHD_add_response_header(response.get(), MHD_HTTP_HEADER_CONTENT_TYPE, contentType.c_str());
        // One request per connection, as the finder's HTTP/1.0 client expects.
        MHD_add_response_header(response.get(), MHD_HTTP_HEADER_CONNECTION, "close");
        MHD_set_response_options(response.get(), MHD_RF_HTTP_1_0_SERVER, MHD_RO_END);
    }
    return response;
}

std::string CannotListen(const std::string& mac, const Ipv4Address& ip, std::uint16_t port,
                         int error)
{
    return "camera " + mac + " cannot listen on " + FormatDotted(ip) + ":" + std::to_string(port) +
           ": " + std::strerror(error);
}

} // namespace

struct SimHttpServer::Callbacks
{
    static void* KeepTarget(void*, const char* uri, MHD_Connection*)
    {
        return new RequestState{uri, false};
    }

    static void DropTarget(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode)
    {
        delete static_cast<RequestState*>(*state);
        *state = nullptr;
    }

    static MHD_Result OnRequest(void* cls, MHD_Connection* connection, const char*,
                                const char* method, const char*, const char*, std::size_t*,
                                void** state)
    {
        const auto& listener = *static_cast<Listener*>(cls);
        auto& request = *static_cast<RequestState*>(*state);
        if (listener.server->config_.answerDelay.count() > 0 && !request.delayed) {
            request.delayed = true;
            listener.server->Delay(connection);
            return MHD_YES;
        }
        const bool queued =
            listener.server->Answer(listener.camera, connection, method, request.target);
        return queued ? MHD_YES : MHD_NO;
    }
};

SimHttpServer::SimHttpServer(HttpServerConfig config, CameraHttpObserver& observer)
    : config_(std::move(config)), observer_(observer)
{
    std::random_device random;
    std::ranges::generate(digestRandom, [&random] { return static_cast<char>(random()); });
}

SimHttpServer::~SimHttpServer()
{
    Stop();
    StopAllListeners();
}

std::size_t SimHttpServer::AddCamera(CameraHttpConfig camera)
{
    const std::lock_guard lock(mutex_);
    cameras_.push_back({std::move(camera.mac), camera.port, std::move(camera.settings), nullptr});
    return cameras_.size() - 1;
}

void SimHttpServer::Start()
{
    for (std::size_t i = 0; i < cameras_.size(); ++i) {
        Camera& camera = cameras_[i];
        const Ipv4Address ip = camera.settings.wlan.ip;
        camera.listener = &StartListener(i, ip, camera.port);
        {
            const std::lock_guard lock(mutex_);
            camera.port =
                MHD_get_daemon_info(camera.listener->daemon, MHD_DAEMON_INFO_BIND_PORT)->port;
        }
        observer_.Listening(i, ip, camera.port);
    }
    int wake[2];
    if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("no wake-up pipe: ") + std::strerror(errno));
    }
    wakeRead = wake[0];
    wakeWrite = wake[1];
    thread_ = std::thread(&SimHttpServer::Serve, this);
}

void SimHttpServer::Stop()
{
    if (!thread_.joinable()) {
        return;
    }
    const char byte = 0;
    while (write(wakeWrite, &byte, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
    close(wakeRead);
    close(wakeWrite);
    StopAllListeners();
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

SimHttpServer::Listener& SimHttpServer::StartListener(std::size_t camera, const Ipv4Address& ip,
                                                      std::uint16_t port)
{
    auto listener = std::make_unique<Listener>(Listener{this, camera, ip, nullptr, false});
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    std::memcpy(&address.sin_addr.s_addr, ip.data(), ip.size());
    // Run from Serve's own loop (no thread of its own), with epoll so that any number of
    // cameras can be waited on.
    listener->daemon = MHD_start_daemon(
        MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME, port, nullptr, nullptr, &Callbacks::OnRequest,
        listener.get(), MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_URI_LOG_CALLBACK,
        &Callbacks::KeepTarget, nullptr, MHD_OPTION_NOTIFY_COMPLETED, &Callbacks::DropTarget,
        nullptr, MHD_OPTION_CONNECTION_TIMEOUT,
        static_cast<unsigned int>(config_.clientTimeout.count()),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory, MHD_OPTION_DIGEST_AUTH_RANDOM,
        digestRandom.size(), digestRandom.data(), MHD_OPTION_NONCE_NC_SIZE, kRememberedNonces,
        MHD_OPTION_END);
    if (!listener->daemon) {
        throw std::runtime_error(CannotListen(cameras_[camera].mac, ip, port, errno));
    }
    listeners.push_back(std::move(listener));
    return *listeners.back();
}

void SimHttpServer::Serve()
{
    std::vector<pollfd> polled;
    for (;;) {
        // Every daemon is run after every wake-up, which costs little, and no later than the
        // earliest time-out any of them asks for.
        polled.assign(1, {wakeRead, POLLIN, 0});
        MHD_UNSIGNED_LONG_LONG waitMs = std::numeric_limits<int>::max();
        for (const auto& listener : listeners) {
            const auto* info = MHD_get_daemon_info(listener->daemon, MHD_DAEMON_INFO_EPOLL_FD);
            polled.push_back({info->epoll_fd, POLLIN, 0});
            MHD_UNSIGNED_LONG_LONG timeoutMs = 0;
            if (MHD_get_timeout(listener->daemon, &timeoutMs) == MHD_YES) {
                waitMs = std::min(waitMs, timeoutMs);
            }
        }
        waitMs = UntilNextDue(waitMs);
        if (poll(polled.data(), polled.size(), static_cast<int>(waitMs)) < 0 && errno != EINTR) {
            std::perror("ERROR: http poll");
            return;
        }
        if (polled[0].revents != 0) {
            return;
        }
        ResumeDueRequests();
        MoveDueCameras();
        // A SetIP may add a listener while one runs; the new one is run from the next round.
        const std::size_t count = listeners.size();
        for (std::size_t i = 0; i < count; ++i) {
            MHD_run(listeners[i]->daemon);
        }
        StopRetiredListeners();
    }
}

void SimHttpServer::Delay(MHD_Connection* connection)
{
    // Every request waits as long, so the list stays in the order the requests are due.
    MHD_suspend_connection(connection);
    delayed.push_back({std::chrono::steady_clock::now() + config_.answerDelay, connection});
}

void SimHttpServer::ResumeDueRequests()
{
    const auto now = std::chrono::steady_clock::now();
    const auto due = std::ranges::find_if(
        delayed, [now](const DelayedRequest& request) { return request.due > now; });
    for (auto request = delayed.begin(); request != due; ++request) {
        // The handler is called again for the request and answers it.
        MHD_resume_connection(request->connection);
    }
    delayed.erase(delayed.begin(), due);
}

void SimHttpServer::MoveDueCameras()
{
    const auto now = std::chrono::steady_clock::now();
    const auto due = std::ranges::find_if(
        delayedMoves, [now](const DelayedMove& move) { return move.due > now; });
    for (auto move = delayedMoves.begin(); move != due; ++move) {
        observer_.WlanApplied(move->camera, move->wlan);
        MoveCamera(move->camera, move->wlan.ip);
    }
    delayedMoves.erase(delayedMoves.begin(), due);
}

std::uint64_t SimHttpServer::UntilNextDue(std::uint64_t limit) const
{
    const auto now = std::chrono::steady_clock::now();
    std::uint64_t wait = limit;
    const auto shorten = [&](std::chrono::steady_clock::time_point due) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now);
        wait = std::min<std::uint64_t>(wait,
                                       static_cast<std::uint64_t>(std::max<long>(left.count(), 0)));
    };
    if (!delayed.empty()) {
        shorten(delayed.front().due);
    }
    if (!delayedMoves.empty()) {
        shorten(delayedMoves.front().due);
    }
    return wait;
}

void SimHttpServer::StopRetiredListeners()
{
    std::erase_if(listeners, [](const std::unique_ptr<Listener>& listener) {
        const bool done = listener->retired &&
                          MHD_get_daemon_info(listener->daemon, MHD_DAEMON_INFO_CURRENT_CONNECTIONS)
                                  ->num_connections == 0;
        if (done) {
            MHD_stop_daemon(listener->daemon);
        }
        return done;
    });
}

void SimHttpServer::StopAllListeners()
{
    for (const auto& listener : listeners) {
        MHD_stop_daemon(listener->daemon);
    }
    listeners.clear();
}

bool SimHttpServer::Answer(std::size_t camera, MHD_Connection* connection,
                           const std::string& method, const std::string& target)
{
    if (!IsPlainTarget(target)) {
        const ResponsePtr refusal = PlainResponse("malformed request line\n");
        return refusal && MHD_queue_response(connection, 400, refusal.get()) == MHD_YES;
    }
    const std::size_t question = target.find('?');
    CommandRecord record{cameras_[camera].mac, target.substr(0, question), "", {}, false, 0};
    if (question != std::string::npos) {
        record.rawQuery = target.substr(question + 1);
    }
    const auto params = DecodeQuery(record.rawQuery);
    if (params) {
        record.params = *params;
    }
    const AuthVerdict verdict = CheckCredentials(connection, config_.auth);
    record.authorized = verdict == AuthVerdict::Accepted;

    HttpReply reply;
    bool wlanApplied = false;
    if (method != "GET") {
        reply = TextReply(405, "only GET\n");
    } else if (!record.authorized) {
        reply = TextReply(401, "authentication required\n");
    } else if (!params) {
        reply = TextReply(400, "broken percent escape in the query\n");
    } else {
        reply = RunCommand(camera, record.path, *params, wlanApplied);
    }
    record.status = reply.status;
    if (config_.log) {
        config_.log->Write(record);
    }
    if (wlanApplied && config_.dropSetIp) {
        // Refusing the request makes libmicrohttpd close the connection without a reply.
        return false;
    }

    const ResponsePtr response = PlainResponse(reply.body, reply.contentType);
    if (!response) {
        return false;
    }
    if (reply.status == 401) {
        return QueueChallenge(connection, config_.auth, verdict, response.get());
    }
    if (reply.status == 405) {
        MHD_add_response_header(response.get(), MHD_HTTP_HEADER_ALLOW, "GET");
    }
    return MHD_queue_response(connection, static_cast<unsigned int>(reply.status),
                              response.get()) == MHD_YES;
}

HttpReply SimHttpServer::RunCommand(std::size_t camera, const std::string& path,
                                    const std::vector<QueryParam>& params, bool& wlanApplied)
{
    CommandOutcome outcome;
    WlanSettings wlan;
    {
        const std::lock_guard lock(mutex_);
        if (path == "/") {
            const Camera& shown = cameras_[camera];
            return HomePage(shown.mac, shown.settings.wlan.ip, shown.port);
        }
        outcome = RunCameraCommand(path, params, cameras_[camera].settings, config_.ddnsCrlf);
        wlan = cameras_[camera].settings.wlan;
    }
    wlanApplied = outcome.wlanApplied;
    if (outcome.wlanApplied && config_.moveDelay.count() > 0) {
        // Every move waits as long, so the list stays in the order the moves are due.
        delayedMoves.push_back(
            {std::chrono::steady_clock::now() + config_.moveDelay, camera, wlan});
    } else if (outcome.wlanApplied) {
        observer_.WlanApplied(camera, wlan);
        MoveCamera(camera, wlan.ip);
    }
    return std::move(outcome.reply);
}

void SimHttpServer::MoveCamera(std::size_t camera, const Ipv4Address& ip)
{
    Camera& moved = cameras_[camera];
    if (moved.listener->ip == ip) {
        return;
    }
    Listener* next = nullptr;
    try {
        next = &StartListener(camera, ip, moved.port);
    } catch (const std::runtime_error& failure) {
        std::fprintf(stderr, "ERROR: %s\n", failure.what());
        return;
    }
    // The old address stops accepting at once; the connection that carries this SetIP's
    // reply stays open until the reply is sent.
    Listener& old = *moved.listener;
    const MHD_socket oldSocket = MHD_quiesce_daemon(old.daemon);
    if (oldSocket != MHD_INVALID_SOCKET) {
        close(oldSocket);
    }
    old.retired = true;
    moved.listener = next;
    observer_.Listening(camera, ip, moved.port);
}
