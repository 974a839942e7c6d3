/*
 * Reserves a TCP port by binding to port 0 and asking getsockname which number was given; a
 * non-zero port shows that both calls worked.
 */
#include "LoopbackTcpPort.h"

#include "SocketLayer.h"

LoopbackTcpPort::LoopbackTcpPort() : fd(OpenSocket(SOCK_STREAM))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    SocketLength length = sizeof address;
    if (fd != kNoSocket && bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
}

LoopbackTcpPort::~LoopbackTcpPort()
{
    if (fd != kNoSocket) {
        CloseSocket(fd);
    }
}

std::string LoopbackTcpPort::BaseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port);
}

bool LoopbackTcpPort::Listen(int backlog) const
{
    // listen on an unbound socket could pick a port of its own, so port is checked first.
    return port != 0 && listen(fd, backlog) == 0;
}
