#pragma once

#include "CommandLog.h"
#include "DeviceSettings.h"
#include "HttpAuth.h"
#include "HttpReply.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct MHD_Connection;
struct MHD_Daemon;

struct CameraHttpConfig
{
    std::string mac;        // as the command log names the camera
    std::uint16_t port = 0; // 0 binds an ephemeral port
    // Starting values; the server listens on wlan.ip.
    DeviceSettings settings;
};

struct HttpServerConfig
{
    AuthConfig auth;
    bool ddnsCrlf = false;
    // How long a connection may stay silent before it is closed (without a reply).
    std::chrono::seconds clientTimeout{5};
    CommandLog* log = nullptr;
    // How long after its arrival each request is answered.
    std::chrono::milliseconds answerDelay{0};
    // Closes the connection of a SetIP it carried out instead of answering it.
    bool dropSetIp = false;
    // How long after a SetIP was answered the camera moves to its new address.
    std::chrono::milliseconds moveDelay{0};
};

// Learns what the cameras' web servers do, so the rest of the simulator can follow.
class CameraHttpObserver
{
public:
    virtual ~CameraHttpObserver() = default;
    // A camera listens on ip:port: from Start on its caller's thread, and again on the
    // server's thread when a SetIP moved the camera, before the reply to it is sent.
    virtual void Listening(std::size_t camera, const Ipv4Address& ip, std::uint16_t port) = 0;
    // A SetIP on wlan0 was applied; on the server's thread, before the reply is sent, or
    // moveDelay after it.
    virtual void WlanApplied(std::size_t camera, const WlanSettings& wlan) = 0;
};

// The web servers of all simulated cameras: one libmicrohttpd daemon per camera address, all
// driven by one thread that waits on every daemon at once. Replies are HTTP/1.0 and close the
// connection.
class SimHttpServer
{
public:
    SimHttpServer(HttpServerConfig config, CameraHttpObserver& observer);
    ~SimHttpServer();
    SimHttpServer(const SimHttpServer&) = delete;
    SimHttpServer& operator=(const SimHttpServer&) = delete;

    // Before Start; returns the camera's index.
    std::size_t AddCamera(CameraHttpConfig camera);

    // Binds every camera's address and port, then starts serving. Throws std::runtime_error
    // naming the camera that cannot listen.
    void Start();
    void Stop();

    DeviceSettings Settings(std::size_t camera) const;
    std::uint16_t Port(std::size_t camera) const;

private:
    // One daemon listening on one address for one camera. A camera that moved keeps its old
    // listener, no longer accepting, until the connections it holds are done.
    struct Listener
    {
        SimHttpServer* server = nullptr;
        std::size_t camera = 0;
        Ipv4Address ip{};
        MHD_Daemon* daemon = nullptr;
        bool retired = false;
    };
    struct Camera
    {
        std::string mac;
        std::uint16_t port = 0;
        DeviceSettings settings;
        Listener* listener = nullptr;
    };

    // Throws std::runtime_error when the daemon cannot listen.
    Listener& StartListener(std::size_t camera, const Ipv4Address& ip, std::uint16_t port);
    void Serve();
    void StopRetiredListeners();
    void StopAllListeners();
    void MoveCamera(std::size_t camera, const Ipv4Address& ip);
    // Sets `wlanApplied` when the command was a SetIP on wlan0 that was carried out.
    HttpReply RunCommand(std::size_t camera, const std::string& path,
                         const std::vector<QueryParam>& params, bool& wlanApplied);
    // False when the reply could not be queued, or the connection is to be closed without one.
    bool Answer(std::size_t camera, MHD_Connection* connection, const std::string& method,
                const std::string& target);
    // Puts a request aside until its answer is due; the daemon serves others meanwhile.
    void Delay(MHD_Connection* connection);
    void ResumeDueRequests();
    // Moves the cameras whose delayed move is due.
    void MoveDueCameras();
    // Milliseconds until the next delayed request or move is due, at most `limit`.
    std::uint64_t UntilNextDue(std::uint64_t limit) const;

    // libmicrohttpd's callbacks, which reach the members above.
    struct Callbacks;

    HttpServerConfig config_;
    CameraHttpObserver& observer_;
    // Mixed into every Digest nonce, so that nonces cannot be forged.
    std::array<char, 32> digestRandom{};
    // Guards each camera's settings and port: written by the server thread, read by anyone.
    mutable std::mutex mutex_;
    std::vector<Camera> cameras_;
    std::vector<std::unique_ptr<Listener>> listeners; // server thread only once started
    // Requests put aside by Delay, in the order they are due; server thread only.
    struct DelayedRequest
    {
        std::chrono::steady_clock::time_point due;
        MHD_Connection* connection = nullptr;
    };
    std::vector<DelayedRequest> delayed;
    // SetIPs answered whose move is put off, in the order they are due; server thread only.
    struct DelayedMove
    {
        std::chrono::steady_clock::time_point due;
        std::size_t camera = 0;
        WlanSettings wlan;
    };
    std::vector<DelayedMove> delayedMoves;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::thread thread_;
};
