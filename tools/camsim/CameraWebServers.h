#pragma once

#include "CommandLog.h"
#include "HttpOptions.h"
#include "SimCamera.h"
#include "SimHttpServer.h"

#include <cstdio>
#include <memory>

// The cameras' web servers, kept in step with what the cameras answer on UDP: a server's
// real port and a SetIP's new addresses go into the camera's discovery replies.
class CameraWebServers : public CameraHttpObserver
{
public:
    // Prints "http <mac> <ip>:<port>" to `out` each time a camera listens somewhere.
    CameraWebServers(const SimCameras& cameras, const HttpOptions& options, std::FILE* out);

    // Throws std::runtime_error when the command log cannot be opened or a camera cannot
    // listen on its address and port.
    void Start();

    void Listening(std::size_t camera, const Ipv4Address& ip, std::uint16_t port) override;
    void WlanApplied(std::size_t camera, const WlanSettings& wlan) override;

private:
    const SimCameras& cameras_;
    std::FILE* out_;
    std::unique_ptr<CommandLog> log_;
    std::unique_ptr<SimHttpServer> server_;
};
