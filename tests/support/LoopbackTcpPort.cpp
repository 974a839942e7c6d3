#include "LoopbackTcpPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

LoopbackTcpPort::LoopbackTcpPort() : fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
}

LoopbackTcpPort::~LoopbackTcpPort()
{
    if (fd >= 0) {
        close(fd);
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
