/*
 * Carries out the server's socket calls with POSIX and Linux functions, using a pipe as the stop
 * signal. Connections stay blocking, so SendAll may wait for room, while ReceiveWaiting asks for
 * no wait on each call.
 */
#include "ServerSockets.h"

#include <cerrno>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

bool OpenStopSignal(NativeSocket (&ends)[2])
{
    return ::pipe(ends) == 0;
}

void RaiseStopSignal(const NativeSocket (&ends)[2])
{
    const char stop = 's';
    [[maybe_unused]] const ssize_t written = ::write(ends[1], &stop, 1);
}

void CloseStopSignal(const NativeSocket (&ends)[2])
{
    ::close(ends[0]);
    ::close(ends[1]);
}

int WaitReadable(NativeSocket first, NativeSocket second, int timeoutMs)
{
    pollfd fds[2] = {{first, POLLIN, 0}, {second, POLLIN, 0}};
    if (::poll(fds, 2, timeoutMs) < 0) {
        return -1;
    }
    // Both readable gives 3; a time-out leaves both fields clear and gives 0.
    return ((fds[0].revents & POLLIN) ? 1 : 0) | ((fds[1].revents & POLLIN) ? 2 : 0);
}

NativeSocket AcceptConnection(NativeSocket listener)
{
    // Close-on-exec keeps a program started by the test from holding the connection open.
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

void CloseConnection(NativeSocket connection)
{
    ::close(connection);
}

long ReceiveWaiting(NativeSocket connection, char* buffer, std::size_t size)
{
    const ssize_t n = ::recv(connection, buffer, size, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return kNothingYet;
    }
    return n;
}

bool SendAll(NativeSocket connection, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // A send may take only part of the bytes, so the loop goes on from `sent`. Without
        // MSG_NOSIGNAL, a client that has gone would raise SIGPIPE and could end the test process.
        const ssize_t n =
            ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void ShutdownSending(NativeSocket connection)
{
    ::shutdown(connection, SHUT_WR);
}

int UnacknowledgedBytes(NativeSocket connection)
{
    int unacknowledged = 0;
    return ::ioctl(connection, SIOCOUTQ, &unacknowledged) == 0 ? unacknowledged : 0;
}

void ResetOnClose(NativeSocket connection)
{
    // Lingering on with zero seconds makes close drop unsent bytes and send RST.
    const linger abort{1, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
}
