#pragma once

#include "ReachRules.h"

#include <optional>
#include <string>
#include <vector>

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

// Parses and checks the arguments after the program's name; sets `refusal` and returns nothing
// when they do not make a request. Checks only what needs no look at the system: the forms of
// the card's name, the address, the netmask (contiguous, /8 to /30) and the MAC (unicast), and
// that the camera's address is unicast and, with a netmask, a host of its subnet. A refusal
// echoes an argument cut short, with its control bytes escaped.
std::optional<ReachRequest> ParseReachRequest(const std::vector<std::string>& arguments,
                                              ReachRefusal& refusal);

// A dotted quad of decimal octets without leading zeros, or nothing.
std::optional<Ipv4Address> ParseDottedAddress(const std::string& text);

// Six colon-separated pairs of hexadecimal digits, or nothing.
std::optional<MacAddress> ParseMac(const std::string& text);
