#pragma once

#include "ReachRequest.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Whether an ARP message (without its Ethernet header) shows another host at `candidate`, as
// RFC 5227 counts it: any message sent from that address, or a probe for it from another card
// than `ownMac`.
bool ArpShowsConflict(std::span<const std::uint8_t> message, const Ipv4Address& candidate,
                      const MacAddress& ownMac);

// Probes for `candidate` on the card with index `card` and MAC `ownMac`: three probes 200 ms
// apart, then 200 ms more to listen; shorter than RFC 5227's seconds, as the address is a
// temporary /32 that no other host relies on. True when another host answered or probes for it
// too; nothing, with `error` set, when the card cannot send or receive ARP.
std::optional<bool> AddressInUse(int card, const MacAddress& ownMac, const Ipv4Address& candidate,
                                 std::string& error);
