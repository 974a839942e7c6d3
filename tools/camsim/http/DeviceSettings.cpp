/*
 * Converts IPv4 addresses between dotted text and four bytes, parsing with inet_pton.
 */
#include "DeviceSettings.h"

#include <arpa/inet.h>
#include <cstring>

std::optional<Ipv4Address> ParseDotted(const std::string& text)
{
    in_addr parsed{};
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1) {
        return std::nullopt;
    }
    Ipv4Address address{};
    // s_addr is in network byte order, so its first byte in memory is the first octet.
    std::memcpy(address.data(), &parsed.s_addr, address.size());
    return address;
}

std::string FormatDotted(const Ipv4Address& address)
{
    return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." +
           std::to_string(address[2]) + "." + std::to_string(address[3]);
}
