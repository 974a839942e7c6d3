#pragma once

#include "ReachRequest.h"

#include <optional>
#include <string>
#include <vector>

// A network card as the helper sees it: its state and every IPv4 address with its netmask.
struct CardState
{
    std::string name;
    int index = 0;
    bool up = false;
    bool loopback = false;
    // Ethernet framing, which ARP probes and neighbour entries need.
    bool ethernet = false;
    MacAddress mac{};
    std::vector<CardAddress> addresses;
};

// The card named `name`, when it exists, is up, is not loopback and speaks Ethernet; otherwise
// the refusal that says which of these fails.
std::optional<ReachRefusal> CheckCard(const std::vector<CardState>& cards, const std::string& name);

// For add: no subnet of the computer covers the camera's address, so that a host route to it
// takes nothing from a subnet the computer already reaches.
std::optional<ReachRefusal> CheckCameraOutside(const std::vector<CardState>& cards,
                                               const Ipv4Address& camera);

// For pin: the camera's address lies in a subnet of `card` and is none of the computer's own.
std::optional<ReachRefusal> CheckCameraInside(const std::vector<CardState>& cards,
                                              const CardState& card, const Ipv4Address& camera);

// The addresses to offer for the temporary one, best first: from the top of the camera's subnet
// downwards, without its network and broadcast addresses, the camera's address and every
// address the computer holds; at most `limit` of them.
std::vector<Ipv4Address> AddressCandidates(const Ipv4Address& camera, const Ipv4Address& netmask,
                                           const std::vector<CardState>& cards, std::size_t limit);
