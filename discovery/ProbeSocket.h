#pragma once

#include "NativeSocket.h"
#include "Subnet.h"

#include <cstdint>
#include <span>

// A UDP socket for sending the probe: unbound, with broadcasting enabled.
class ProbeSocket
{
public:
    ProbeSocket() = default;
    ~ProbeSocket();
    ProbeSocket(const ProbeSocket&) = delete;
    ProbeSocket& operator=(const ProbeSocket&) = delete;

    // Opens the socket and enables broadcasting; 0, or the negative errno of the failing call.
    int Open();

    // Sends `bytes` as one datagram to the probe destination on the discovery port, once, as
    // the system routes it: it chooses the card and the source address. Returns the number of
    // bytes sent or a negative errno.
    int Send(std::span<const std::uint8_t> bytes) const;

    // The same, leaving by the card with index `card` with `source` as source address, whatever
    // the routes say.
    int SendOnCard(std::span<const std::uint8_t> bytes, unsigned card,
                   const Ipv4Address& source) const;

private:
    int SendMessage(std::span<const std::uint8_t> bytes, const void* control,
                    std::size_t controlLength) const;

    NativeSocket fd = kNoSocket;
};
