#include "ProbeSocket.h"

#include "DiscoveryEndpoint.h"
#include "SocketAddress.h"

#include <cerrno>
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
    if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) < 0) {
        const int result = -errno;
        close(fd);
        fd = -1;
        return result;
    }
    return 0;
}

int ProbeSocket::Send(const std::uint8_t* bytes, std::size_t length) const
{
    const DiscoveryEndpoint& endpoint = CurrentDiscoveryEndpoint();
    sockaddr_in to{};
    if (!MakeSocketAddress(endpoint.probeDestination, endpoint.port, to)) {
        return -EINVAL;
    }
    const ssize_t sent =
        sendto(fd, bytes, length, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    return sent < 0 ? -errno : static_cast<int>(sent);
}
