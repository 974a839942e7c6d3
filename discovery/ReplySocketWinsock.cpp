#include "ReplySocket.h"
#include "WinsockError.h"

#include <cerrno>
#include <cstring>
#include <mswsock.h>
#include <winsock2.h>
#include <ws2tcpip.h>

namespace {

// WSARecvMsg, the only receive that tells the card a datagram came by, is reached through a
// pointer that a socket asks for. It is the same for every UDP socket, so it is asked for once.
LPFN_WSARECVMSG ReceiveMessageFunction(SOCKET handle)
{
    static const LPFN_WSARECVMSG function = [handle] {
        GUID id = WSAID_WSARECVMSG;
        LPFN_WSARECVMSG found = nullptr;
        DWORD size = 0;
        if (WSAIoctl(handle, SIO_GET_EXTENSION_FUNCTION_POINTER, &id, sizeof id, &found,
                     sizeof found, &size, nullptr, nullptr) == SOCKET_ERROR) {
            return LPFN_WSARECVMSG{};
        }
        return found;
    }();
    return function;
}

} // namespace

ReplySocket::~ReplySocket()
{
    if (fd != kNoSocket) {
        closesocket(fd);
        WSACleanup();
    }
}

int ReplySocket::Open(std::uint16_t port)
{
    // Each socket holds a start-up of Winsock, which counts them, for as long as it is open.
    WSADATA data;
    if (const int error = WSAStartup(MAKEWORD(2, 2), &data); error != 0) {
        return -error;
    }
    const SOCKET handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    const auto fail = [handle](int result) {
        if (handle != INVALID_SOCKET) {
            closesocket(handle);
        }
        WSACleanup();
        return result;
    };
    if (handle == INVALID_SOCKET) {
        return fail(LastWinsockError());
    }
    const BOOL on = TRUE;
    if (setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on),
                   sizeof on) == SOCKET_ERROR) {
        return fail(LastWinsockError());
    }
    // Not set-up failures when refused: the replies are still stored, only without their card,
    // and the default buffer still works, only smaller.
    setsockopt(handle, IPPROTO_IP, IP_PKTINFO, reinterpret_cast<const char*>(&on), sizeof on);
    setsockopt(handle, SOL_SOCKET, SO_RCVBUF,
               reinterpret_cast<const char*>(&kReplySocketBufferRequest),
               sizeof kReplySocketBufferRequest);
    // Receive never waits: WaitReadable does.
    u_long nonBlocking = 1;
    if (ioctlsocket(handle, FIONBIO, &nonBlocking) == SOCKET_ERROR) {
        return fail(LastWinsockError());
    }
    if (ReceiveMessageFunction(handle) == nullptr) {
        return fail(LastWinsockError());
    }

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) == SOCKET_ERROR) {
        return fail(LastWinsockError());
    }
    fd = handle;
    return 0;
}

void ReplySocket::WaitReadable() const
{
    // A failed wait is not reported; the caller's next receive simply finds nothing.
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    select(0, &readable, nullptr, nullptr, nullptr);
}

std::optional<long> ReplySocket::Receive(ReceiveArea& area, unsigned& arrivalCard) const
{
    area.fill(0);
    arrivalCard = 0;
    WSABUF data{static_cast<ULONG>(area.size()), reinterpret_cast<char*>(area.data())};
    alignas(WSACMSGHDR) char control[WSA_CMSG_SPACE(sizeof(IN_PKTINFO))];
    WSAMSG message{};
    message.lpBuffers = &data;
    message.dwBufferCount = 1;
    message.Control = {sizeof control, control};
    DWORD received = 0;
    if (ReceiveMessageFunction(fd)(fd, &message, &received, nullptr, nullptr) == SOCKET_ERROR) {
        const int error = WSAGetLastError();
        if (error == WSAEWOULDBLOCK) {
            return std::nullopt;
        }
        // A datagram longer than the area is dropped whole, as on every other system.
        return error == WSAEMSGSIZE ? -EMSGSIZE : -error;
    }
    if ((message.dwFlags & MSG_TRUNC) != 0) {
        return -EMSGSIZE;
    }
    for (WSACMSGHDR* header = WSA_CMSG_FIRSTHDR(&message); header != nullptr;
         header = WSA_CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
            IN_PKTINFO info{};
            std::memcpy(&info, WSA_CMSG_DATA(header), sizeof info);
            arrivalCard = info.ipi_ifindex;
        }
    }
    return static_cast<long>(received);
}

int ReplySocket::ReceiveBufferBytes() const
{
    int bytes = 0;
    int size = sizeof bytes;
    getsockopt(fd, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&bytes), &size);
    return bytes;
}
