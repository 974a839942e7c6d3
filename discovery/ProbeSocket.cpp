/*
 * Sends datagrams over one IPv4 UDP socket, which the destructor closes. Open must succeed first;
 * both ways of sending then go through SendMessage, which takes the destination from the current
 * endpoint and attaches whatever control data it is handed. Failures come back as negative errno
 * values, so the sign tells them from a byte count.
 */
#include "ProbeSocket.h"

#include "DiscoveryEndpoint.h"
#include "SocketAddress.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

ProbeSocket::~ProbeSocket()
{
    if (fd >= 0) {
        close(fd);
    }
}

int ProbeSocket::Open()
{
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -errno;
    }
    const int on = 1;
    // Without this option the system refuses to send to a broadcast address.
    if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) < 0) {
        // errno is saved before close can overwrite it, and fd is reset below so that the
        // destructor does not close the same number again.
        const int result = -errno;
        close(fd);
        fd = -1;
        return result;
    }
    return 0;
}

int ProbeSocket::Send(std::span<const std::uint8_t> bytes) const
{
    return SendMessage(bytes, nullptr, 0);
}

int ProbeSocket::SendOnCard(std::span<const std::uint8_t> bytes, unsigned card,
                            const Ipv4Address& source) const
{
    // IP_PKTINFO names the card and the source address of this one datagram; it needs no
    // privileges, unlike binding the socket to a device.
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    // This message only helps the CMSG macros lay out the control buffer; SendMessage builds the
    // one that is sent.
    msghdr message{};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_ifindex = static_cast<int>(card);
    std::memcpy(&info.ipi_spec_dst, source.data(), source.size());
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
    return SendMessage(bytes, control, sizeof control);
}

int ProbeSocket::SendMessage(std::span<const std::uint8_t> bytes, const void* control,
                             std::size_t controlLength) const
{
    const DiscoveryEndpoint& endpoint = CurrentDiscoveryEndpoint();
    sockaddr_in to{};
    if (!MakeSocketAddress(endpoint.probeDestination, endpoint.port, to)) {
        return -EINVAL;
    }
    iovec data{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
    msghdr message{};
    message.msg_name = &to;
    message.msg_namelen = sizeof to;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = const_cast<void*>(control);
    message.msg_controllen = controlLength;
    const ssize_t sent = sendmsg(fd, &message, 0);
    return sent < 0 ? -errno : static_cast<int>(sent);
}
