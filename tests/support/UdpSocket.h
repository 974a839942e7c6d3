#pragma once

#include "NativeSocket.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A plain UDP socket for either side of a loopback test, bound where the test decides: by
// default on 127.0.0.1 at a port the kernel picks.
class UdpSocket
{
public:
    // Binds to `address`:`port` (port 0: the kernel picks one); IsOpen tells whether it did.
    explicit UdpSocket(const std::string& address = "127.0.0.1", std::uint16_t port = 0,
                       bool reuseAddress = false);
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    bool IsOpen() const { return fd != kNoSocket; }
    std::uint16_t Port() const;

    // Whether the whole datagram went.
    bool SendTo(const std::string& address, std::uint16_t port,
                std::span<const std::uint8_t> bytes) const;
    // To 127.0.0.1.
    bool SendTo(std::uint16_t port, std::span<const std::uint8_t> bytes) const;

    // The next datagram, whole; nothing when none arrives within `timeout`.
    std::optional<std::vector<std::uint8_t>> Receive(std::chrono::milliseconds timeout) const;
    // Throws away the datagrams already waiting.
    void Drain() const;

private:
    NativeSocket fd = kNoSocket;
};
