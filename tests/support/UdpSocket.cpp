/*
 * Wraps one IPv4 UDP socket that is opened and bound in the constructor and closed in the
 * destructor. A failed open or bind leaves fd at kNoSocket, so callers check IsOpen before they
 * use the socket.
 */
#include "UdpSocket.h"

#include "SocketLayer.h"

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
    : fd(OpenSocket(SOCK_DGRAM))
{
    if (fd == kNoSocket) {
        return;
    }
    const int on = 1;
    if (reuseAddress) {
        // Has to be set before bind to have an effect on it.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
    }
    const sockaddr_in local = Address(address, port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        CloseSocket(fd);
        // Marks the socket as not open and keeps the destructor from closing it again.
        fd = kNoSocket;
    }
}

UdpSocket::~UdpSocket()
{
    if (fd != kNoSocket) {
        CloseSocket(fd);
    }
}

std::uint16_t UdpSocket::Port() const
{
    sockaddr_in local{};
    SocketLength size = sizeof local;
    // Asks the system, as a socket bound to port 0 learns its real port only from bind.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0) {
        return 0;
    }
    return ntohs(local.sin_port);
}

bool UdpSocket::SendTo(const std::string& address, std::uint16_t port,
                       std::span<const std::uint8_t> bytes) const
{
    const sockaddr_in to = Address(address, port);
    const auto sent =
        sendto(fd, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0,
               reinterpret_cast<const sockaddr*>(&to), sizeof to);
    // The sign is checked first, because -1 cast to size_t would be a huge number.
    return sent >= 0 && static_cast<std::size_t>(sent) == bytes.size();
}

bool UdpSocket::SendTo(std::uint16_t port, std::span<const std::uint8_t> bytes) const
{
    return SendTo("127.0.0.1", port, bytes);
}

std::optional<std::vector<std::uint8_t>> UdpSocket::Receive(std::chrono::milliseconds timeout) const
{
    // recv would block on an empty queue, so the time limit is applied before it.
    if (!ReadableWithin(fd, static_cast<int>(timeout.count()))) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(kLargestDatagram);
    const auto received =
        recv(fd, reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size()), 0);
    if (received < 0) {
        return std::nullopt;
    }
    // Cuts the buffer to the datagram; an empty datagram gives an empty vector, not nullopt.
    bytes.resize(static_cast<std::size_t>(received));
    return bytes;
}

void UdpSocket::Drain() const
{
    // The loop tests for a value and not for bytes, so an empty datagram does not end it early.
    while (Receive(std::chrono::milliseconds(0))) {
    }
}
