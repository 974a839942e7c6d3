#pragma once

#include <cstddef>
#include <cstdint>

// A UDP socket for sending the probe: unbound, with broadcasting enabled, so the system chooses
// the source address and port.
class ProbeSocket
{
public:
    ProbeSocket() = default;
    ~ProbeSocket();
    ProbeSocket(const ProbeSocket&) = delete;
    ProbeSocket& operator=(const ProbeSocket&) = delete;

    // Opens the socket and enables broadcasting; 0, or the negative errno of the failing call.
    int Open();

    // Sends `length` bytes as one datagram to the probe destination on the discovery port, once.
    // Returns the number of bytes sent or a negative errno.
    int Send(const std::uint8_t* bytes, std::size_t length) const;

private:
    int fd = -1;
};
