/*
 * Runs the camera simulator: parses the options, builds the cameras, starts their web servers if
 * asked to, and then stays in the probe responder, whose result is the exit status. A wrong
 * command line exits with 2, web servers that cannot start with 1.
 */
#include "CameraWebServers.h"
#include "CamsimOptions.h"
#include "ProbeResponder.h"
#include "SimCamera.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

int main(int argc, char** argv)
{
    CamsimOptions options;
    const std::string error = ParseCamsimOptions({argv + 1, argv + argc}, options);
    if (!error.empty()) {
        std::fprintf(stderr, "ombrin-camsim: %s\n\n%s", error.c_str(), CamsimUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(CamsimUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("ombrin-camsim " CAMSIM_VERSION);
        return 0;
    }

    SimCameras cameras;
    for (const SimCameraState& camera : options.cameras) {
        cameras.push_back(std::make_unique<SimCamera>(camera));
    }
    // Declared outside the if so that the servers live while the responder runs, and after cameras
    // so that they are destroyed first.
    std::unique_ptr<CameraWebServers> webServers;
    if (options.serveHttp) {
        try {
            webServers = std::make_unique<CameraWebServers>(cameras, options.http, stdout);
            webServers->Start();
        } catch (const std::runtime_error& failure) {
            std::fprintf(stderr, "ombrin-camsim: %s\n", failure.what());
            return 1;
        }
    }
    return RunProbeResponder(options.responder, cameras, stdout);
}
