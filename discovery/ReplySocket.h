#pragma once

#include "DiscoveryDatagram.h"
#include "NativeSocket.h"

#include <cstdint>
#include <optional>

// The socket replies arrive on: UDP, address reuse, bound to one port on every local IPv4
// address, with a receive buffer large enough for a burst of replies from many devices.
class ReplySocket
{
public:
    ReplySocket() = default;
    ~ReplySocket();
    ReplySocket(const ReplySocket&) = delete;
    ReplySocket& operator=(const ReplySocket&) = delete;

    // Opens and binds the socket; 0, or the negative errno of the failing call.
    int Open(std::uint16_t port);

    // Waits without time-out until a datagram can be read.
    void WaitReadable() const;

    // Clears `area` and receives the next waiting datagram into it without waiting, and sets
    // `arrivalCard` to the index of the card it came by (0 when the system did not say).
    // Returns its length; a negative value for a failed receive or a datagram longer than the
    // area, which is dropped whole; nothing when no datagram is waiting.
    std::optional<long> Receive(ReceiveArea& area, unsigned& arrivalCard) const;

    // The receive buffer the kernel granted, in bytes.
    int ReceiveBufferBytes() const;

private:
    NativeSocket fd = kNoSocket;
};

// What the reply socket asks the kernel for. The default buffer holds only about 256 replies;
// a burst from thousands of devices must wait there while the receive thread catches up.
inline constexpr int kReplySocketBufferRequest = 8 * 1024 * 1024;
