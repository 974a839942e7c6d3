/*
 * Resolves the discovery destination, then opens, uses and closes one socket within the call, so
 * the callers share no descriptor and every path after opening it closes it.
 */
#include "BroadcastDatagram.h"

#include "DiscoveryEndpoint.h"
#include "SocketAddress.h"

#include <cerrno>
#include <chrono>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

int SendOnce(int fd, const std::uint8_t* bytes, std::size_t length, const sockaddr_in& to)
{
    const ssize_t sent =
        sendto(fd, bytes, length, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    // A length or a negated errno shares one int, so the caller tells them apart by sign alone.
    return sent < 0 ? -errno : static_cast<int>(sent);
}

} // namespace

int BroadcastDatagram(const std::uint8_t* bytes, std::size_t length)
{
    const DiscoveryEndpoint& endpoint = CurrentDiscoveryEndpoint();
    sockaddr_in to{};
    if (!MakeSocketAddress(endpoint.probeDestination, endpoint.port, to)) {
        return -EINVAL;
    }

    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -errno;
    }
    const int on = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) < 0) {
        // The errno is saved first because close may overwrite it.
        const int result = -errno;
        close(fd);
        return result;
    }

    int result = SendOnce(fd, bytes, length, to);
    if (result < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        result = SendOnce(fd, bytes, length, to);
    }
    close(fd);
    return result;
}
