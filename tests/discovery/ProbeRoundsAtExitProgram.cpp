// Starts the probe rounds and ends the process with exit() while a later round is still due.
// Exit status 0 when that round reaches the device's socket during exit, 1 when it does not,
// 2 when the first round never came.
#include "DiscoveryEndpoint.h"
#include "Probe.h"
#include "UdpSocket.h"

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using namespace std::chrono_literals;

// Constructed before the libraries' static objects, which the linker places after this file's,
// so destroyed after them: its destructor waits, at the very end of exit(), for the round that
// falls due meanwhile.
struct LateRound
{
    LateRound() = default;
    LateRound(const LateRound&) = delete;
    LateRound& operator=(const LateRound&) = delete;
    ~LateRound()
    {
        if (awaited) {
            std::_Exit(device.Receive(2000ms) ? 0 : 1);
        }
    }

    UdpSocket device;
    bool awaited = false;
} lateRound;

} // namespace

int main()
{
    // A long destination first, so the text of the short one lives on the heap: once destroyed,
    // its bytes are freed and no longer an address.
    SetDiscoveryEndpoint({lateRound.device.Port(), std::string(64, '1')});
    SetDiscoveryEndpoint({lateRound.device.Port(), "127.0.0.1"});
    StartProbeRounds();
    if (!lateRound.device.Receive(2000ms)) {
        return 2;
    }
    lateRound.awaited = true;
    std::exit(EXIT_SUCCESS);
}
