// Measures how many replies of a burst the finder's receive path stores, against a bare
// recvfrom loop on a socket with the same receive buffer. Runs inside the finder's namespace
// of a namespace LAN while ombrin-camsim answers from the camera's; see bench-discovery.sh.
//
//   ombrin-bench-discovery finder|bare [QUIET_MS]
//
// Sends one probe, counts the replies until none has come for QUIET_MS (default 1000) and
// prints one line: mode, replies counted, milliseconds from the probe to the last one, and the
// receive buffer the kernel granted.
#include "BareLoop.h"
#include "CameraList.h"
#include "ReplySocket.h"
#include "RxThread.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void Report(const char* mode, long counted, Clock::duration lastAfterProbe, int bufferBytes)
{
    std::printf("%s counted=%ld last_ms=%.1f rcvbuf=%d\n", mode, counted,
                Milliseconds(lastAfterProbe), bufferBytes);
    std::fflush(stdout);
}

int Bare(std::chrono::milliseconds quiet)
{
    const std::optional<BareCount> count = CountBareReplies(quiet);
    if (!count) {
        return 1;
    }
    Report("bare", count->counted, count->lastAfterProbe, count->bufferBytes);
    return 0;
}

// Guarded by listSemaphore: written by the callback on the receive thread, read by main.
long stored = 0;
Clock::time_point lastStored;

void CountStored(void*)
{
    ++stored;
    lastStored = Clock::now();
}

// The finder's own path: RxThread, the camera list and a registered callback.
int Finder(std::chrono::milliseconds quiet)
{
    // Opened like the receive thread's own socket, only to learn the buffer the kernel grants.
    ReplySocket granted;
    granted.Open(0);

    SetCameraCallback(CountStored);
    const Clock::time_point probe = Clock::now();
    {
        const CameraListLock lock;
        lastStored = probe;
    }
    std::thread(RxThread, nullptr).detach();

    long counted = 0;
    Clock::time_point last = probe;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        {
            const CameraListLock lock;
            counted = stored;
            last = lastStored;
        }
        if (Clock::now() - last > quiet) {
            break;
        }
    }
    Report("finder", counted, last - probe, granted.ReceiveBufferBytes());
    // The receive thread has no stop request.
    std::_Exit(EXIT_SUCCESS);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const std::chrono::milliseconds quiet(argc > 2 ? std::atol(argv[2]) : 1000);
    if (mode == "bare") {
        return Bare(quiet);
    }
    if (mode == "finder") {
        return Finder(quiet);
    }
    std::fprintf(stderr, "usage: ombrin-bench-discovery finder|bare [QUIET_MS]\n");
    return 2;
}
