#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

using Ipv4Bytes = std::array<std::uint8_t, 4>;

// The field of a camera's network settings that an address problem is in.
enum class AddressField
{
    Ip,
    Netmask,
    Gateway,
};

// Why a camera given these settings could not be reached: the field at fault and a sentence
// that names it and says why ("IP address 192.0.2.255 is the broadcast address of its subnet").
struct AddressProblem
{
    AddressField field = AddressField::Ip;
    std::string message;
};

// Checks a fixed address, netmask and gateway before they are sent to a camera, netmask first:
// the IP address is judged against its subnet. A gateway of 0.0.0.0 means none.
std::optional<AddressProblem> CheckNetworkAddresses(const Ipv4Bytes& ip, const Ipv4Bytes& netmask,
                                                    const Ipv4Bytes& gateway);
