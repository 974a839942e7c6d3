/*
 * Opens and binds one IPv4 datagram socket in the constructor, then sends and receives whole
 * datagrams on that descriptor until the destructor closes it. Failures to open or bind throw,
 * while failures to send or receive come back as false or an empty optional.
 */
#pragma once

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

// A plain UDP socket for the device side of loopback tests.
class TestUdpSocket
{
public:
    // Binds to `address`:`port` (port 0: the kernel picks one).
    TestUdpSocket(const std::string& address, std::uint16_t port, bool reuseAddress)
    {
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            throw std::runtime_error("socket");
        }
        const int on = 1;
        if (reuseAddress) {
            // This has to come before bind, which is where the kernel checks whether the address
            // is in use.
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        }
        const sockaddr_in local = Address(address, port);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) < 0) {
            // The destructor does not run when a constructor throws, so the descriptor must be
            // closed here.
            close(fd);
            throw std::runtime_error("bind " + address);
        }
    }
    ~TestUdpSocket() { close(fd); }
    // A copy would close the same descriptor a second time.
    TestUdpSocket(const TestUdpSocket&) = delete;
    TestUdpSocket& operator=(const TestUdpSocket&) = delete;

    // Asks the kernel, so it also gives the real port after binding to port 0.
    std::uint16_t Port() const
    {
        sockaddr_in local{};
        socklen_t size = sizeof local;
        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size);
        return ntohs(local.sin_port);
    }

    bool SendTo(const std::string& address, std::uint16_t port,
                const std::vector<std::uint8_t>& bytes) const
    {
        const sockaddr_in to = Address(address, port);
        return sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                      sizeof to) == static_cast<ssize_t>(bytes.size());
    }

    // The next datagram, whole; nothing when none arrives within `timeout`.
    std::optional<std::vector<std::uint8_t>> Receive(std::chrono::milliseconds timeout) const
    {
        pollfd waiting{fd, POLLIN, 0};
        // Zero means the time ran out and -1 an error; both give nothing.
        if (poll(&waiting, 1, static_cast<int>(timeout.count())) != 1) {
            return std::nullopt;
        }
        // Larger than any UDP payload over IPv4 (65507 bytes), so recv never cuts a datagram
        // short.
        std::vector<std::uint8_t> bytes(65536);
        const ssize_t received = recv(fd, bytes.data(), bytes.size(), 0);
        if (received < 0) {
            return std::nullopt;
        }
        // An empty datagram gives an empty vector, which differs from nothing having arrived.
        bytes.resize(static_cast<std::size_t>(received));
        return bytes;
    }

private:
    static sockaddr_in Address(const std::string& address, std::uint16_t port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        inet_pton(AF_INET, address.c_str(), &a.sin_addr);
        return a;
    }

    int fd = -1;
};
