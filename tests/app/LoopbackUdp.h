/*
 * Lets a test exchange datagrams on the loopback interface through blocking POSIX calls, with no
 * event loop. A failure while the socket is set up shows in IsOpen(), which is to be asked before
 * Port() is used.
 */
#pragma once

#include <QByteArray>
#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A UDP socket on 127.0.0.1 at an ephemeral port.
class LoopbackUdp
{
public:
    LoopbackUdp()
    {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address = Loopback(0);
        bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        // Port 0 left the choice to the kernel, and this call reads back what it chose.
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        boundPort = ntohs(address.sin_port);
    }
    ~LoopbackUdp() { close(fd); }
    // A copy would close the same descriptor a second time.
    LoopbackUdp(const LoopbackUdp&) = delete;
    LoopbackUdp& operator=(const LoopbackUdp&) = delete;

    bool IsOpen() const { return fd >= 0 && boundPort != 0; }
    std::uint16_t Port() const { return boundPort; }

    // The next datagram, or an empty array when none arrives within `timeoutMs`.
    QByteArray Receive(int timeoutMs)
    {
        pollfd waiting{fd, POLLIN, 0};
        // A timeout gives 0 and an error -1; both end as an empty array.
        if (poll(&waiting, 1, timeoutMs) != 1) {
            return {};
        }
        char buffer[2048];
        const ssize_t received = recv(fd, buffer, sizeof buffer, 0);
        return received < 0 ? QByteArray() : QByteArray(buffer, received);
    }

    void Drain()
    {
        // A timeout of 0 never waits. An empty datagram ends the loop as well.
        while (!Receive(0).isEmpty()) {
        }
    }

    void SendTo(std::uint16_t port, const QByteArray& datagram)
    {
        const sockaddr_in address = Loopback(port);
        sendto(fd, datagram.constData(), static_cast<size_t>(datagram.size()), 0,
               reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }

private:
    static sockaddr_in Loopback(std::uint16_t port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    int fd = -1;
    std::uint16_t boundPort = 0;
};
