#pragma once

#include <array>
#include <cstdint>
#include <vector>

// An IPv4 address, first octet first.
using Ipv4Address = std::array<std::uint8_t, 4>;

// One IPv4 address of a network card, with its netmask.
struct CardAddress
{
    Ipv4Address address{};
    Ipv4Address netmask{};
};

// Whether `ip` is a host of the subnet of one of `addresses`: inside its prefix and, where the
// prefix leaves room for hosts beside them (/30 and shorter), neither the subnet's network nor
// its broadcast address, at which no camera can be reached.
bool InSameSubnet(const Ipv4Address& ip, const std::vector<CardAddress>& addresses);
