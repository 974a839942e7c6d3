/*
 * Checks an IPv4 address, netmask and gateway as one set and returns the first problem found, or
 * nothing when they fit together. The netmask goes first because the other two checks split their
 * values with it. Each check works on 32-bit values and gives only a reason, to which the field's
 * name and dotted value are added.
 */
#include "AddressRules.h"

#include "CameraText.h"

namespace {

std::uint32_t Value(const Ipv4Bytes& address)
{
    return std::uint32_t{address[0]} << 24 | std::uint32_t{address[1]} << 16 |
           std::uint32_t{address[2]} << 8 | std::uint32_t{address[3]};
}

AddressProblem Problem(AddressField field, const std::string& fieldName, const Ipv4Bytes& value,
                       const std::string& reason)
{
    return {field, fieldName + " " + DottedText(value) + " " + reason};
}

std::optional<std::string> NetmaskReason(std::uint32_t mask)
{
    // A contiguous mask is ones followed by zeros: its complement plus one is a power of two.
    const std::uint32_t hostBits = ~mask;
    if ((hostBits & (hostBits + 1)) != 0) {
        return "is not a contiguous netmask";
    }
    // A zero mask passes the test above, since its complement plus one wraps to 0.
    if (mask == 0) {
        return "leaves no network";
    }
    // /31 and /32 leave no room for a camera beside its gateway and broadcast address.
    if (hostBits <= 1) {
        return "leaves no room for hosts";
    }
    return std::nullopt;
}

std::optional<std::string> IpReason(std::uint32_t ip, std::uint32_t mask)
{
    if (ip == 0) {
        return "is not a host address";
    }
    if (ip == 0xffffffffU) {
        return "is the broadcast address";
    }
    if (ip >> 24 == 127) {
        return "is a loopback address";
    }
    // The top four bits 1110 cover first bytes 224 to 239.
    if (ip >> 28 == 0xe) {
        return "is a multicast address";
    }
    const std::uint32_t hostBits = ~mask;
    if ((ip & hostBits) == 0) {
        return "is the network address of its subnet";
    }
    if ((ip & hostBits) == hostBits) {
        return "is the broadcast address of its subnet";
    }
    return std::nullopt;
}

std::optional<std::string> GatewayReason(std::uint32_t gateway, std::uint32_t ip,
                                         std::uint32_t mask)
{
    if (gateway == 0) {
        return std::nullopt;
    }
    if (gateway == ip) {
        return "is the camera's own IP address";
    }
    if ((gateway & mask) != (ip & mask)) {
        return "is outside the IP address's subnet";
    }
    const std::uint32_t hostBits = ~mask;
    if ((gateway & hostBits) == 0 || (gateway & hostBits) == hostBits) {
        return "is not a host of the IP address's subnet";
    }
    return std::nullopt;
}

} // namespace

std::optional<AddressProblem> CheckNetworkAddresses(const Ipv4Bytes& ip, const Ipv4Bytes& netmask,
                                                    const Ipv4Bytes& gateway)
{
    const std::uint32_t mask = Value(netmask);
    if (auto reason = NetmaskReason(mask)) {
        return Problem(AddressField::Netmask, "Netmask", netmask, *reason);
    }
    if (auto reason = IpReason(Value(ip), mask)) {
        return Problem(AddressField::Ip, "IP address", ip, *reason);
    }
    if (auto reason = GatewayReason(Value(gateway), Value(ip), mask)) {
        return Problem(AddressField::Gateway, "Gateway", gateway, *reason);
    }
    return std::nullopt;
}
