#include "DiscoveryEndpoint.h"

namespace {

// Written only before the receive thread starts, read afterwards from any thread.
DiscoveryEndpoint endpoint;

} // namespace

const DiscoveryEndpoint& CurrentDiscoveryEndpoint()
{
    return endpoint;
}

void SetDiscoveryEndpoint(const DiscoveryEndpoint& newEndpoint)
{
    endpoint = newEndpoint;
}
