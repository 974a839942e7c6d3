#include "ReplySocket.h"

#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

ReplySocket::~ReplySocket()
{
    if (fd >= 0) {
        close(fd);
    }
}

int ReplySocket::Open(std::uint16_t port)
{
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -errno;
    }
    const int on = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) < 0) {
        const int result = -errno;
        close(fd);
        fd = -1;
        return result;
    }
    // Not a set-up failure when refused: the kernel's default buffer still works, only smaller.
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &ReplySocketBufferRequest,
               sizeof ReplySocketBufferRequest);

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) {
        const int result = -errno;
        close(fd);
        fd = -1;
        return result;
    }
    return 0;
}

void ReplySocket::WaitReadable() const
{
    // A failed wait is not reported; the caller's next receive simply finds nothing.
    pollfd waiting{fd, POLLIN, 0};
    poll(&waiting, 1, -1);
}

std::optional<long> ReplySocket::Receive(ReceiveArea& area) const
{
    area.fill(0);
    // MSG_TRUNC makes the receive report the datagram's real length, so an oversized datagram
    // is recognised and dropped rather than accepted cut to the area.
    const ssize_t received = recv(fd, area.data(), area.size(), MSG_DONTWAIT | MSG_TRUNC);
    if (received < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return std::nullopt;
        }
        return -errno;
    }
    if (static_cast<std::size_t>(received) > area.size()) {
        return -EMSGSIZE;
    }
    return received;
}

int ReplySocket::ReceiveBufferBytes() const
{
    int bytes = 0;
    socklen_t size = sizeof bytes;
    getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, &size);
    return bytes;
}
