/*
 * Counts the replies to one probe with a plain blocking recvfrom loop on a POSIX socket. The
 * socket options and the bind come first, then the probe, then the loop, which ends when the
 * receive time-out expires. The result holds the count, the time of the last counted reply and the
 * granted buffer size.
 */
#include "BareLoop.h"

#include "DiscoveryDatagram.h"
#include "Probe.h"
#include "ReplySocket.h"

#include <algorithm>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

std::optional<BareCount> CountBareReplies(std::chrono::milliseconds quiet)
{
    using Clock = std::chrono::steady_clock;
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kReplySocketBufferRequest,
               sizeof kReplySocketBufferRequest);
    // A quiet time of 1500 ms becomes 1 s and 500000 µs, as tv_usec must stay below a million.
    const timeval timeout{static_cast<time_t>(quiet.count() / 1000),
                          static_cast<suseconds_t>(quiet.count() % 1000 * 1000)};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(4000);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) {
        std::perror("bind");
        close(fd);
        return std::nullopt;
    }
    BareCount count;
    socklen_t size = sizeof count.bufferBytes;
    getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &count.bufferBytes, &size);

    const Clock::time_point probe = Clock::now();
    // The socket is already bound, so replies that arrive before the first recvfrom wait in its
    // buffer.
    SendProbe();
    Clock::time_point last = probe;
    ReceiveArea area{};
    for (;;) {
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t received = recvfrom(fd, area.data(), area.size(), 0,
                                          reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (received < 0) {
            break; // quiet for the whole time-out
        }
        // The length is checked first, because after a short datagram the area still holds bytes
        // of earlier ones.
        if (received >= kMinimumReplyLength &&
            std::equal(kReplyMagic.begin(), kReplyMagic.end(), area.begin())) {
            ++count.counted;
            last = Clock::now();
        }
    }
    close(fd);
    count.lastAfterProbe = last - probe;
    return count;
}
