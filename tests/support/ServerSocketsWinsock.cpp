/*
 * Carries out the server's socket calls with Winsock, where a single UDP socket serves as both
 * ends of the stop signal. No function here starts Winsock, so that must have happened before
 * OpenStopSignal is called.
 */
#include "ServerSockets.h"

#include <winsock2.h>
#include <ws2tcpip.h>

bool OpenStopSignal(NativeSocket (&ends)[2])
{
    // Winsock waits on sockets only: a UDP socket on loopback that sends itself one datagram.
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    // The port is left at 0, so bind lets the system choose one. getsockname then reads it back,
    // and connecting the socket to that address makes a plain send arrive at the socket itself.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (s == INVALID_SOCKET || bind(s, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        connect(s, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        if (s != INVALID_SOCKET) {
            closesocket(s);
        }
        return false;
    }
    ends[0] = s;
    ends[1] = s;
    return true;
}

void RaiseStopSignal(const NativeSocket (&ends)[2])
{
    send(ends[1], "s", 1, 0);
}

void CloseStopSignal(const NativeSocket (&ends)[2])
{
    // Both ends are the same socket, so it is closed once.
    closesocket(ends[0]);
}

int WaitReadable(NativeSocket first, NativeSocket second, int timeoutMs)
{
    WSAPOLLFD fds[2] = {{first, POLLRDNORM, 0}, {second, POLLRDNORM, 0}};
    // A time-out returns 0 and leaves both revents clear, so the result below is 0 as well.
    if (WSAPoll(fds, 2, timeoutMs) == SOCKET_ERROR) {
        return -1;
    }
    // A closed or reset peer is readable too: the read then tells which.
    const SHORT readable = POLLRDNORM | POLLHUP | POLLERR;
    return ((fds[0].revents & readable) ? 1 : 0) | ((fds[1].revents & readable) ? 2 : 0);
}

NativeSocket AcceptConnection(NativeSocket listener)
{
    const SOCKET s = accept(listener, nullptr, nullptr);
    return s == INVALID_SOCKET ? kNoSocket : s;
}

void CloseConnection(NativeSocket connection)
{
    closesocket(connection);
}

long ReceiveWaiting(NativeSocket connection, char* buffer, std::size_t size)
{
    // Winsock has no per-call "do not wait": read only what a zero wait says is there.
    WSAPOLLFD fd{connection, POLLRDNORM, 0};
    // A close or an error also ends the poll with a nonzero result, and recv then reports it as 0
    // or SOCKET_ERROR.
    if (WSAPoll(&fd, 1, 0) == 0) {
        return kNothingYet;
    }
    const int n = recv(connection, buffer, static_cast<int>(size), 0);
    return n == SOCKET_ERROR ? -1 : n;
}

bool SendAll(NativeSocket connection, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const int n =
            send(connection, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void ShutdownSending(NativeSocket connection)
{
    shutdown(connection, SD_SEND);
}

int UnacknowledgedBytes(NativeSocket)
{
    // No count is taken here, so a caller waiting for 0 goes on at once.
    return 0;
}

void ResetOnClose(NativeSocket connection)
{
    // Lingering on with zero seconds makes closesocket drop unsent bytes and send RST.
    const linger abort{1, 0};
    setsockopt(connection, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort),
               sizeof abort);
}
