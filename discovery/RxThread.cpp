#include "RxThread.h"

#include "CameraList.h"
#include "DiscoveryEndpoint.h"
#include "Probe.h"
#include "ReplyDrain.h"
#include "ReplySocket.h"

#include <cstdio>
#include <cstdlib>

void RxThread(void* context)
{
    const int result = ReceiveLoop(context);
    std::printf("ERROR: SOCKET transmit test fails %d\n", result);
    std::fflush(stdout);
    // A finder that cannot listen has failed, so the status is non-zero. _Exit, because other
    // threads may still be using the list and other static state that exit() would destroy.
    std::_Exit(EXIT_FAILURE);
}

int ReceiveLoop(void* context)
{
    ReplySocket socket;
    if (const int result = socket.Open(CurrentDiscoveryEndpoint().port); result < 0) {
        return result;
    }
    // Only now that the socket is bound: a device that answers at once is still heard.
    StartProbeRounds();

    ReceiveArea replyBuffer{};
    CardDirectory cards;
    for (;;) {
        socket.WaitReadable();
        // Drain everything waiting before the next wait, so a burst leaves the buffer quickly.
        StoreWaitingReplies(socket, replyBuffer, cards, context);
        ReportDroppedCameras();
    }
}
