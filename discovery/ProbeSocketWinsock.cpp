#include "DiscoveryEndpoint.h"
#include "ProbeSocket.h"
#include "WinsockError.h"

#include <cerrno>
#include <cstring>
#include <winsock2.h>
#include <ws2tcpip.h>

namespace {

// A socket of its own for one send, closed on every path.
class Socket
{
public:
    Socket() : handle(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)) {}
    ~Socket()
    {
        if (handle != INVALID_SOCKET) {
            closesocket(handle);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    SOCKET handle;
};

int EnableBroadcast(SOCKET handle)
{
    const BOOL on = TRUE;
    return setsockopt(handle, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on),
                      sizeof on) == SOCKET_ERROR
               ? LastWinsockError()
               : 0;
}

int SendTo(SOCKET handle, std::span<const std::uint8_t> bytes)
{
    const DiscoveryEndpoint& endpoint = CurrentDiscoveryEndpoint();
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(endpoint.port);
    if (inet_pton(AF_INET, endpoint.probeDestination.c_str(), &to.sin_addr) != 1) {
        return -EINVAL;
    }
    const int sent =
        sendto(handle, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()),
               0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    return sent == SOCKET_ERROR ? LastWinsockError() : sent;
}

} // namespace

ProbeSocket::~ProbeSocket()
{
    if (fd != kNoSocket) {
        closesocket(fd);
        WSACleanup();
    }
}

int ProbeSocket::Open()
{
    // Each socket holds a start-up of Winsock, which counts them, for as long as it is open:
    // no program has to start the layer before it probes.
    WSADATA data;
    if (const int error = WSAStartup(MAKEWORD(2, 2), &data); error != 0) {
        return -error;
    }
    const SOCKET handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    const int result = handle == INVALID_SOCKET ? LastWinsockError() : EnableBroadcast(handle);
    if (result < 0) {
        if (handle != INVALID_SOCKET) {
            closesocket(handle);
        }
        WSACleanup();
        return result;
    }
    fd = handle;
    return 0;
}

int ProbeSocket::Send(std::span<const std::uint8_t> bytes) const
{
    return SendTo(fd, bytes);
}

int ProbeSocket::SendOnCard(std::span<const std::uint8_t> bytes, unsigned,
                            const Ipv4Address& source) const
{
    // Windows sends a broadcast from a socket bound to a card's address out of that card, even
    // where no route covers the destination. The card's index is not needed for that.
    Socket bound;
    if (bound.handle == INVALID_SOCKET) {
        return LastWinsockError();
    }
    if (const int result = EnableBroadcast(bound.handle); result < 0) {
        return result;
    }
    sockaddr_in from{};
    from.sin_family = AF_INET;
    std::memcpy(&from.sin_addr, source.data(), source.size());
    if (bind(bound.handle, reinterpret_cast<const sockaddr*>(&from), sizeof from) == SOCKET_ERROR) {
        return LastWinsockError();
    }
    return SendTo(bound.handle, bytes);
}
