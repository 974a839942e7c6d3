#include "CameraList.h"
#include "FoundCamera.h"
#include "RxThread.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char* const kUsage = R"(Usage: ombrin-discover [--timeout SECONDS] [--json]
Broadcasts the discovery probe on UDP port 4000, listens for SECONDS (default 2) and prints
the cameras that answered, in the order they were first heard.

Each line: the list row (address, with :port when the HTTP port is neither 0 nor 80), MAC
address, netmask, gateway, second port and the network card the reply came by.
Diagnostics ("ERROR:" lines) go to standard error.

Options:
  --timeout SECONDS  listen for SECONDS after the probe (default 2, at most 86400)
  --json             print a JSON array of objects with row, ip, netmask, gateway, mac,
                     httpPort, secondPort, hasFlagByte, flagByte, tag, extra, interface and
                     sameSubnet (whether the camera's address lies in a subnet of that card)
                     instead
  --help             show this help and exit
  --version          show the version and exit
)";

// The cameras by row, in the order they were first reported, like the finder window's list.
// Written by the receive thread in the callback and read by main, both under listSemaphore.
std::vector<FoundCamera> rows;

// The registered callback: runs on the receive thread with listSemaphore held.
void UpdateRow(void*)
{
    CameraEntry* entry = CameraList.lastTouched;
    if (entry->listIndex == -1) {
        entry->listIndex = static_cast<std::int32_t>(rows.size());
        rows.push_back({*entry, *entry});
    } else {
        rows[static_cast<std::size_t>(entry->listIndex)] = {*entry, *entry};
    }
}

int UsageError(const std::string& what)
{
    std::fprintf(stderr, "ombrin-discover: %s\n\n%s", what.c_str(), kUsage);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    double timeoutSeconds = 2;
    bool json = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--json") {
            json = true;
        } else if (option == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (option == "--version") {
            std::puts("ombrin-discover " QUARN_VERSION);
            return 0;
        } else if (option == "--timeout") {
            if (i + 1 == argc) {
                return UsageError("--timeout needs a value");
            }
            char* end = nullptr;
            timeoutSeconds = std::strtod(argv[++i], &end);
            if (*end != '\0' || !std::isfinite(timeoutSeconds) || timeoutSeconds < 0 ||
                timeoutSeconds > 86400) {
                return UsageError(std::string("bad value for --timeout: ") + argv[i]);
            }
        } else {
            return UsageError("unknown argument " + option);
        }
    }

    // The discovery core writes its "ERROR:" lines to standard output; here they go to standard
    // error, so that standard output holds only the cameras and --json stays valid JSON.
    std::FILE* const results = fdopen(dup(STDOUT_FILENO), "w");
    if (results == nullptr || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::perror("ombrin-discover");
        return EXIT_FAILURE;
    }

    SetCameraCallback(UpdateRow);
    std::thread(RxThread, nullptr).detach();
    std::this_thread::sleep_for(std::chrono::duration<double>(timeoutSeconds));

    std::vector<FoundCamera> found;
    {
        const CameraListLock lock;
        found = rows;
    }
    std::fputs((json ? JsonArray(found) : TextLines(found)).c_str(), results);
    std::fflush(results);
    // The receive thread has no stop request and may be storing a reply right now, so the
    // process ends without destroying the list and the rows under it.
    std::_Exit(EXIT_SUCCESS);
}
