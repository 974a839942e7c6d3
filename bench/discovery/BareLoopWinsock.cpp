/*
 * Counts the replies to one probe through Winsock, with a blocking recvfrom loop. Winsock is
 * started before the first socket call and released again on the paths that leave after that. The
 * socket is bound before the probe goes out, so early replies queue in its receive buffer until
 * the loop reads them.
 */
#include "BareLoop.h"
#include "DiscoveryDatagram.h"
#include "Probe.h"
#include "ReplySocket.h"

#include <algorithm>
#include <cstdio>
#include <winsock2.h>

std::optional<BareCount> CountBareReplies(std::chrono::milliseconds quiet)
{
    using Clock = std::chrono::steady_clock;
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        return std::nullopt;
    }
    const SOCKET handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    const BOOL on = TRUE;
    setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
    setsockopt(handle, SOL_SOCKET, SO_RCVBUF,
               reinterpret_cast<const char*>(&kReplySocketBufferRequest),
               sizeof kReplySocketBufferRequest);
    // Winsock takes the receive time-out in milliseconds.
    const DWORD timeout = static_cast<DWORD>(quiet.count());
    setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
               sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(4000);
    if (bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // The error code is read before closesocket, which could replace it.
        std::fprintf(stderr, "bind: error %d\n", WSAGetLastError());
        closesocket(handle);
        WSACleanup();
        return std::nullopt;
    }
    BareCount count;
    int size = sizeof count.bufferBytes;
    // Reads back the size in effect, which may differ from the one requested.
    getsockopt(handle, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&count.bufferBytes), &size);

    const Clock::time_point probe = Clock::now();
    SendProbe();
    // With no counted reply, last stays at the probe and lastAfterProbe comes out as zero.
    Clock::time_point last = probe;
    ReceiveArea area{};
    for (;;) {
        sockaddr_in from{};
        int fromSize = sizeof from;
        const int received =
            recvfrom(handle, reinterpret_cast<char*>(area.data()), static_cast<int>(area.size()), 0,
                     reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (received == SOCKET_ERROR) {
            break; // quiet for the whole time-out
        }
        // A datagram that is too short or lacks the magic is not counted and leaves last alone,
        // yet the next recvfrom still waits the full time-out afresh.
        if (received >= kMinimumReplyLength &&
            std::equal(kReplyMagic.begin(), kReplyMagic.end(), area.begin())) {
            ++count.counted;
            last = Clock::now();
        }
    }
    closesocket(handle);
    WSACleanup();
    count.lastAfterProbe = last - probe;
    return count;
}
