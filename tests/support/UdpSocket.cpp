#include "UdpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Larger than any datagram a test sends, so that each arrives whole.
constexpr std::size_t kLargestDatagram = 65536;

sockaddr_in Address(const std::string& address, std::uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    return a;
}

} // namespace

UdpSocket::UdpSocket(const std::string& address, std::uint16_t port, bool reuseAddress)
    : fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
{
    if (fd < 0) {
        return;
    }
    const int on = 1;
    if (reuseAddress) {
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    const sockaddr_in local = Address(address, port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        close(fd);
        fd = -1;
    }
}

UdpSocket::~UdpSocket()
{
    if (fd >= 0) {
        close(fd);
    }
}

std::uint16_t UdpSocket::Port() const
{
    sockaddr_in local{};
    socklen_t size = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0) {
        return 0;
    }
    return ntohs(local.sin_port);
}

bool UdpSocket::SendTo(const std::string& address, std::uint16_t port,
                       std::span<const std::uint8_t> bytes) const
{
    const sockaddr_in to = Address(address, port);
    return sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                  sizeof to) == static_cast<ssize_t>(bytes.size());
}

bool UdpSocket::SendTo(std::uint16_t port, std::span<const std::uint8_t> bytes) const
{
    return SendTo("127.0.0.1", port, bytes);
}

std::optional<std::vector<std::uint8_t>> UdpSocket::Receive(std::chrono::milliseconds timeout) const
{
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, static_cast<int>(timeout.count())) != 1) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(kLargestDatagram);
    const ssize_t received = recv(fd, bytes.data(), bytes.size(), 0);
    if (received < 0) {
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(received));
    return bytes;
}

void UdpSocket::Drain() const
{
    while (Receive(std::chrono::milliseconds(0))) {
    }
}
