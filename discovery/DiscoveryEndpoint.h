#pragma once

#include <cstdint>
#include <string>

// Where the probe goes and which port replies arrive on. Only tests and tools change it,
// before the receive thread starts.
struct DiscoveryEndpoint
{
    std::uint16_t port = 4000;
    std::string probeDestination = "255.255.255.255";
};

const DiscoveryEndpoint& CurrentDiscoveryEndpoint();
void SetDiscoveryEndpoint(const DiscoveryEndpoint& endpoint);
