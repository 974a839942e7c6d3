/*
 * Wraps one HTTP server around the simulated cameras and writes what happens on it back into them.
 * The constructor registers the cameras in list order, and the callbacks use the index they are
 * given as a position in that same list. Start comes after construction.
 */
#include "CameraWebServers.h"

#include "CameraText.h"

CameraWebServers::CameraWebServers(const SimCameras& cameras, const HttpOptions& options,
                                   std::FILE* out)
    : cameras_(cameras), out_(out)
{
    // With no path log_ stays null, and the server is handed that null pointer.
    if (!options.commandLogPath.empty()) {
        log_ = std::make_unique<CommandLog>(options.commandLogPath);
    }
    server_ = std::make_unique<SimHttpServer>(
        HttpServerConfig{options.auth, options.ddnsCrlf, std::chrono::seconds(5), log_.get(),
                         options.answerDelay, options.dropSetIp, options.moveDelay},
        *this);
    for (const auto& camera : cameras_) {
        const SimCameraState state = camera->Snapshot();
        DeviceSettings settings;
        settings.wlan = {"manually", "", state.ip, state.netmask, state.gateway};
        settings.ddns = options.ddns;
        server_->AddCamera(
            {MacText(state.mac), static_cast<std::uint16_t>(state.httpPort), settings});
    }
}

void CameraWebServers::Start()
{
    server_->Start();
}

void CameraWebServers::Listening(std::size_t camera, const Ipv4Address& ip, std::uint16_t port)
{
    // Stored before printing. at() throws on an index outside the list, which keeps the unchecked
    // cameras_[camera] below in range.
    cameras_.at(camera)->SetHttpPort(port);
    std::fprintf(out_, "http %s %s:%u\n", MacText(cameras_[camera]->Snapshot().mac).c_str(),
                 FormatDotted(ip).c_str(), static_cast<unsigned int>(port));
    std::fflush(out_);
}

void CameraWebServers::WlanApplied(std::size_t camera, const WlanSettings& wlan)
{
    cameras_.at(camera)->SetAddressing(wlan.ip, wlan.netmask, wlan.gateway);
}
