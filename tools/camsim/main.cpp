#include "CamsimOptions.h"
#include "ProbeResponder.h"
#include "SimCamera.h"

#include <cstdio>

int main(int argc, char** argv)
{
    CamsimOptions options;
    const std::string error = ParseCamsimOptions({argv + 1, argv + argc}, options);
    if (!error.empty()) {
        std::fprintf(stderr, "ombrin-camsim: %s\n\n%s", error.c_str(), CamsimUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(CamsimUsage, stdout);
        return 0;
    }

    SimCameras cameras;
    for (const SimCameraState& camera : options.cameras) {
        cameras.push_back(std::make_unique<SimCamera>(camera));
    }
    return RunProbeResponder(options.responder, cameras, stdout);
}
