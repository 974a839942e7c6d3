#include "ReplySocket.h"

#include <cerrno>
#include <cstring>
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
    // Each datagram then says which card it came by. Not a set-up failure when refused: the
    // replies are still stored, only without their card.
    setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    // Not a set-up failure when refused: the kernel's default buffer still works, only smaller.
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kReplySocketBufferRequest,
               sizeof kReplySocketBufferRequest);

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

std::optional<long> ReplySocket::Receive(ReceiveArea& area, unsigned& arrivalCard) const
{
    area.fill(0);
    arrivalCard = 0;
    iovec data{area.data(), area.size()};
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // MSG_TRUNC makes the receive report the datagram's real length, so an oversized datagram
    // is recognised and dropped rather than accepted cut to the area.
    const ssize_t received = recvmsg(fd, &message, MSG_DONTWAIT | MSG_TRUNC);
    if (received < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return std::nullopt;
        }
        return -errno;
    }
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
            in_pktinfo info{};
            std::memcpy(&info, CMSG_DATA(header), sizeof info);
            arrivalCard = static_cast<unsigned>(info.ipi_ifindex);
        }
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
