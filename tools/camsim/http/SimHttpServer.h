#pragma once

#include "CommandLog.h"
#include "DeviceSettings.h"
#include "HttpAuth.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
    // How long a client may take to send its request head.
    std::chrono::milliseconds clientTimeout{5000};
    CommandLog* log = nullptr;
};

// Learns what the cameras' web servers do, so the rest of the simulator can follow.
class CameraHttpObserver
{
public:
    virtual ~CameraHttpObserver() = default;
    // A camera listens on ip:port: from Start on its caller's thread, and again on the
    // server's thread when a SetIP moved the camera, before the reply to it is sent.
    virtual void Listening(std::size_t camera, const Ipv4Address& ip, std::uint16_t port) = 0;
    // A SetIP on wlan0 was applied; on the server's thread, before the reply is sent.
    virtual void WlanApplied(std::size_t camera, const WlanSettings& wlan) = 0;
};

// The web servers of all simulated cameras: HTTP/1.0, one request per connection, served
// by one thread that waits on every socket at once.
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
    struct Camera
    {
        std::string mac;
        std::uint16_t port = 0;
        DeviceSettings settings;
        int listenFd = -1;
    };
    struct Connection
    {
        int fd = -1;
        std::size_t camera = 0;
        std::string received;
        std::chrono::steady_clock::time_point deadline;
    };

    void Serve();
    void AcceptAll(std::size_t camera);
    // False when the connection is finished with.
    bool ReadFrom(Connection& connection);
    void Answer(Connection& connection, std::size_t headEnd);
    HttpReply Handle(std::size_t camera, const RequestHead& request);
    void MoveCamera(std::size_t camera, const Ipv4Address& ip);
    static void SendAndClose(int fd, const HttpReply& reply);

    HttpServerConfig config_;
    CameraHttpObserver& observer_;
    HttpAuthenticator authenticator_; // server thread only
    // Guards each camera's settings and port: written by the server thread, read by anyone.
    mutable std::mutex mutex_;
    std::vector<Camera> cameras_;
    std::vector<Connection> connections_; // server thread only
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::thread thread_;
};
