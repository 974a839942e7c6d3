/*
 * Implements the UDP socket directly on Winsock, with a WSAStartup of its own for each object. The
 * constructor opens and binds; if a step fails, it undoes the earlier ones and leaves fd at
 * kNoSocket. An object that did open keeps its start until the destructor.
 */
#include "UdpSocket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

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
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        return;
    }
    fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (fd == kNoSocket) {
        // The start succeeded but the destructor will skip a socket that is not open, so it is
        // undone here.
        WSACleanup();
        return;
    }
    const BOOL on = TRUE;
    if (reuseAddress) {
        // Has to be set before bind to have an effect on it.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
    }
    const sockaddr_in local = Address(address, port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        closesocket(fd);
        fd = kNoSocket;
        WSACleanup();
    }
}

UdpSocket::~UdpSocket()
{
    // A failed constructor has already cleaned up, and a second WSACleanup would take away a start
    // that belongs to another socket.
    if (fd != kNoSocket) {
        closesocket(fd);
        WSACleanup();
    }
}

std::uint16_t UdpSocket::Port() const
{
    sockaddr_in local{};
    int size = sizeof local;
    // Gives the port the system chose when the socket was bound to port 0.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0) {
        return 0;
    }
    return ntohs(local.sin_port);
}

bool UdpSocket::SendTo(const std::string& address, std::uint16_t port,
                       std::span<const std::uint8_t> bytes) const
{
    const sockaddr_in to = Address(address, port);
    // A failure returns -1, which matches no length, so it comes out as false.
    return sendto(fd, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()),
                  0, reinterpret_cast<const sockaddr*>(&to),
                  sizeof to) == static_cast<int>(bytes.size());
}

bool UdpSocket::SendTo(std::uint16_t port, std::span<const std::uint8_t> bytes) const
{
    return SendTo("127.0.0.1", port, bytes);
}

std::optional<std::vector<std::uint8_t>> UdpSocket::Receive(std::chrono::milliseconds timeout) const
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    const long milliseconds = static_cast<long>(timeout.count());
    // 1500 ms becomes 1 s and 500000 microseconds.
    timeval wait{milliseconds / 1000, milliseconds % 1000 * 1000};
    // Winsock ignores the first argument of select. The wait comes first because recv would block
    // on an empty queue.
    if (select(0, &readable, nullptr, nullptr, &wait) != 1) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(kLargestDatagram);
    const int received =
        recv(fd, reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size()), 0);
    if (received < 0) {
        return std::nullopt;
    }
    // An empty datagram gives an empty vector, not nullopt, so Drain goes on past it.
    bytes.resize(static_cast<std::size_t>(received));
    return bytes;
}

void UdpSocket::Drain() const
{
    while (Receive(std::chrono::milliseconds(0))) {
    }
}
