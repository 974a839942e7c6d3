#include "Probe.h"

#include "DiscoveryDatagram.h"
#include "ProbeSocket.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// A send can fail for a moment (no route yet, a full queue); one more try soon after is cheap.
constexpr std::chrono::milliseconds kRetryDelay{1};

int Broadcast()
{
    ProbeSocket socket;
    if (const int result = socket.Open(); result < 0) {
        return result;
    }
    int result = socket.Send(DiscoveryProbe.data(), DiscoveryProbe.size());
    if (result < 0) {
        std::this_thread::sleep_for(kRetryDelay);
        result = socket.Send(DiscoveryProbe.data(), DiscoveryProbe.size());
    }
    return result;
}

} // namespace

int SendProbe()
{
    const int result = Broadcast();
    if (result < 0) {
        std::printf("ERROR:  SOCKET transmit test fails %d\n", result);
        std::fflush(stdout);
    }
    return result;
}
