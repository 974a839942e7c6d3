#pragma once

#include "ReachExit.h"
#include "Subnet.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The rules of what ombrin-reach accepts. The helper enforces them; the finder and ombrin-config
// offer only what they allow, with the same reasons.

using MacAddress = std::array<std::uint8_t, 6>;

// A network card as the system lists it: its state and every IPv4 address with its netmask.
struct CardState
{
    std::string name;
    int index = 0;
    bool up = false;
    bool loopback = false;
    // Ethernet framing, which ARP probes and neighbour entries need.
    bool ethernet = false;
    // Plugged in: without a carrier no ARP probe can find an address free.
    bool carrier = false;
    MacAddress mac{};
    std::vector<CardAddress> addresses;
};

// An IPv4 route of the main table.
struct RouteState
{
    Ipv4Address destination{};
    int prefix = 0;
    std::optional<Ipv4Address> gateway;
    std::string card;
};

// The cards and routes the rules look at.
struct NetworkState
{
    std::vector<CardState> cards;
    std::vector<RouteState> routes;
};

// A refusal: the exit code and the one line that says why.
struct ReachRefusal
{
    ReachExit exit = ReachExit::Usage;
    std::string message;
};

std::uint32_t AddressValue(const Ipv4Address& address);
Ipv4Address AddressFromValue(std::uint32_t value);

// The netmask is contiguous, /8 to /30, and the camera is a host of the subnet it gives.
std::optional<ReachRefusal> CheckCameraNetmask(const Ipv4Address& camera,
                                               const Ipv4Address& netmask);
// The MAC names one card: not all zeros, not a group (multicast or broadcast) address.
std::optional<ReachRefusal> CheckMacForm(const MacAddress& mac);

// The card named `name` exists, is up, is not loopback, speaks Ethernet and has a carrier.
std::optional<ReachRefusal> CheckCard(const NetworkState& state, const std::string& name);

// Whether a host route to `address` and a neighbour entry for it take nothing from the
// computer: the address is for private or test use, the computer reaches it by no route but
// the default one (no subnet of a card covers it), and it is none of the computer's addresses,
// the network or broadcast address of one of its subnets, or a route's gateway.
std::optional<ReachRefusal> CheckFreeToReach(const NetworkState& state, const Ipv4Address& address);

// Everything add checks before it looks for a free address: the netmask, the MAC (also none of
// the computer's own), the card, and the camera's address as CheckFreeToReach sees it.
std::optional<ReachRefusal> CheckAddRequest(const NetworkState& state, const std::string& card,
                                            const Ipv4Address& camera, const Ipv4Address& netmask,
                                            const MacAddress& mac);

// Everything pin checks: the MAC (also none of the computer's own), the card, and an address
// that is for private or test use, lies in a subnet of the card, is reached by no route other
// than the card's own subnets and the default one, and is none of the computer's addresses, the
// network or broadcast address of one of its subnets, or a route's gateway.
std::optional<ReachRefusal> CheckPinRequest(const NetworkState& state, const std::string& card,
                                            const Ipv4Address& camera, const MacAddress& mac);

// The addresses to offer for the temporary one, best first: from the top of the camera's subnet
// downwards, each one that CheckFreeToReach takes, other than the camera's; at most `limit`.
std::vector<Ipv4Address> AddressCandidates(const Ipv4Address& camera, const Ipv4Address& netmask,
                                           const NetworkState& state, std::size_t limit);

// `text` fit to echo in one line: control and other non-ASCII bytes as \xNN, and cut after 40
// bytes with the length said.
std::string EchoText(const std::string& text);
