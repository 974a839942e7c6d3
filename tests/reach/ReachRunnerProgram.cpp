// Runs ombrin-reach through the runner the finder and ombrin-config use:
//   reach-runner add CARD CAMERA_IP NETMASK MAC   prints the chosen address
//   reach-runner remove CARD CAMERA_IP
// and then, with --hold, waits until it is killed, as a program does while it uses the camera.
// Exit 1 with the runner's error on standard error when it fails.
#include "CameraReach.h"
#include "ReachRequest.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool hold = !arguments.empty() && arguments.back() == "--hold";
    if (hold) {
        arguments.pop_back();
    }
    ReachRefusal refusal;
    const std::optional<ReachRequest> request = ParseReachRequest(arguments, refusal);
    if (!request || request->command == ReachRequest::Command::Help) {
        std::fprintf(stderr, "reach-runner: %s\n", refusal.message.c_str());
        return 2;
    }
    const ReachOutcome outcome =
        request->command == ReachRequest::Command::Add
            ? AddCameraReach(request->card, request->camera, request->netmask, request->mac)
        : request->command == ReachRequest::Command::Pin
            ? PinCameraReach(request->card, request->camera, request->mac)
            : RemoveCameraReach(request->card, request->camera);
    if (!outcome.done) {
        std::fprintf(stderr, "reach-runner: %s\n", outcome.error.c_str());
        return 1;
    }
    if (!outcome.address.empty()) {
        std::printf("%s\n", outcome.address.c_str());
    }
    std::fflush(stdout);
    while (hold) {
        pause();
    }
    return 0;
}
