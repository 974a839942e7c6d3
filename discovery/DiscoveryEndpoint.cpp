#include "DiscoveryEndpoint.h"

namespace {

// Written only before the receive thread starts, read afterwards from any thread. Never
// destroyed: the probe rounds' thread may still send while the process ends.
DiscoveryEndpoint& endpoint = *new DiscoveryEndpoint;

} // namespace

const DiscoveryEndpoint& CurrentDiscoveryEndpoint()
{
    return endpoint;
}

void SetDiscoveryEndpoint(const DiscoveryEndpoint& newEndpoint)
{
    endpoint = newEndpoint;
}
