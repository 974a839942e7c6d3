/*
 * Reserves a loopback TCP port through Winsock, binding to port 0 and reading the chosen number
 * back with getsockname. A socket held in fd also stands for one outstanding WSAStartup, which the
 * destructor ends with WSACleanup.
 */
#include "LoopbackTcpPort.h"

#include <winsock2.h>
#include <ws2tcpip.h>

LoopbackTcpPort::LoopbackTcpPort()
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        return;
    }
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        // With fd unset the destructor skips its clean-up, so the startup is undone here.
        WSACleanup();
        return;
    }
    fd = s;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
}

LoopbackTcpPort::~LoopbackTcpPort()
{
    if (fd != kNoSocket) {
        closesocket(fd);
        WSACleanup();
    }
}

std::string LoopbackTcpPort::BaseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port);
}

bool LoopbackTcpPort::Listen(int backlog) const
{
    return port != 0 && listen(fd, backlog) == 0;
}
