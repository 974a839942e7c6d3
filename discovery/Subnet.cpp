/*
 * Compares IPv4 addresses as 32-bit numbers with the first octet on top, so one mask test per card
 * decides. One matching card is enough, and an empty list gives false.
 */
#include "Subnet.h"

namespace {

std::uint32_t Value(const Ipv4Address& address)
{
    return std::uint32_t{address[0]} << 24 | std::uint32_t{address[1]} << 16 |
           std::uint32_t{address[2]} << 8 | std::uint32_t{address[3]};
}

bool IsHostOf(std::uint32_t ip, const CardAddress& card)
{
    const std::uint32_t mask = Value(card.netmask);
    if ((ip & mask) != (Value(card.address) & mask)) {
        return false;
    }
    // A /31 or /32 has no network or broadcast address of its own.
    const std::uint32_t hostBits = ~mask;
    if (hostBits <= 1) {
        return true;
    }
    // With a /24 netmask hostBits is 0xFF, so host parts 1 to 254 pass while 0 and 255 fail.
    const std::uint32_t host = ip & hostBits;
    return host != 0 && host != hostBits;
}

} // namespace

bool InSameSubnet(const Ipv4Address& ip, const std::vector<CardAddress>& addresses)
{
    for (const CardAddress& card : addresses) {
        if (IsHostOf(Value(ip), card)) {
            return true;
        }
    }
    return false;
}
