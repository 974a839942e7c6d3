#pragma once

#include "NativeSocket.h"

#include <cstdint>
#include <string>

// A TCP socket bound to 127.0.0.1 at a port the kernel picks. Until Listen, connections to the
// port are refused; after it, they wait in the backlog until someone accepts them.
class LoopbackTcpPort
{
public:
    LoopbackTcpPort();
    ~LoopbackTcpPort();
    LoopbackTcpPort(const LoopbackTcpPort&) = delete;
    LoopbackTcpPort& operator=(const LoopbackTcpPort&) = delete;

    // 0 when the socket could not be bound.
    std::uint16_t Port() const { return port; }
    // "http://127.0.0.1:<port>".
    std::string BaseUrl() const;
    NativeSocket Descriptor() const { return fd; }

    // Takes connections into a backlog of `backlog`; false when it cannot.
    bool Listen(int backlog) const;

private:
    NativeSocket fd = kNoSocket;
    std::uint16_t port = 0;
};
