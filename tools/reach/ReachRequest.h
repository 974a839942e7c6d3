#pragma once

#include "ReachExit.h"
#include "Subnet.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using MacAddress = std::array<std::uint8_t, 6>;

// What ombrin-reach was asked to do, with its arguments parsed.
struct ReachRequest
{
    enum class Command
    {
        Add,
        Pin,
        Remove,
        Renew,
        Help,
    } command = Command::Help;
    std::string card;
    Ipv4Address camera{};
    Ipv4Address netmask{};
    MacAddress mac{};
};

// A refusal: the exit code and the message that says why.
struct ReachRefusal
{
    ReachExit exit = ReachExit::Usage;
    std::string message;
};

// Parses and checks the arguments after the program's name; sets `refusal` and returns nothing
// when they do not make a request. Checks only what needs no look at the system: the forms of
// the card's name, the address, the netmask (contiguous, /8 to /30) and the MAC (unicast), and
// that the camera's address is unicast and, with a netmask, a host of its subnet.
std::optional<ReachRequest> ParseReachRequest(const std::vector<std::string>& arguments,
                                              ReachRefusal& refusal);

// A dotted quad of decimal octets without leading zeros, or nothing.
std::optional<Ipv4Address> ParseDottedAddress(const std::string& text);

// Six colon-separated pairs of hexadecimal digits, or nothing.
std::optional<MacAddress> ParseMac(const std::string& text);

// The prefix length of a contiguous netmask, or nothing.
std::optional<int> PrefixLength(const Ipv4Address& netmask);

std::uint32_t AddressValue(const Ipv4Address& address);
Ipv4Address AddressFromValue(std::uint32_t value);
