#pragma once

#include "ReachRules.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct nl_sock;

// The host route to one address in the main table, as the kernel holds it.
struct HostRoute
{
    int card = 0;
    std::optional<Ipv4Address> source;
    bool viaGateway = false;
};

// A /32 address of a card, as the kernel holds it: its valid and preferred lifetimes in
// seconds, none when it lives forever.
struct HostAddressState
{
    std::optional<std::uint32_t> valid;
    std::optional<std::uint32_t> preferred;
};

// A neighbour entry, as the kernel holds it.
struct NeighbourEntry
{
    MacAddress mac{};
    bool permanent = false;
};

// The helper's changes to the computer's network, through rtnetlink. Each call sets `error` and
// returns false (or nothing) when the kernel refuses or cannot be asked. Removing something that
// is gone already succeeds: an address may have reached the end of its lifetime.
class RouteNetlink
{
public:
    RouteNetlink();
    ~RouteNetlink();
    RouteNetlink(const RouteNetlink&) = delete;
    RouteNetlink& operator=(const RouteNetlink&) = delete;

    bool Connect(std::string& error);

    // Sets `found` to the card's /32 address `address`, or to none.
    bool ReadHostAddress(int card, const Ipv4Address& address,
                         std::optional<HostAddressState>& found, std::string& error);
    // Sets `found` to the host route to `destination` in the main table, or to none.
    bool ReadHostRoute(const Ipv4Address& destination, std::optional<HostRoute>& found,
                       std::string& error);
    // Sets `found` to the card's neighbour entry for `address`, or to none.
    bool ReadNeighbour(int card, const Ipv4Address& address, std::optional<NeighbourEntry>& found,
                       std::string& error);

    // Adds the /32 address, or renews its lifetime when the card holds it. The preferred lifetime
    // is 0, so the kernel never picks it as the source of other traffic.
    bool AddTemporaryAddress(int card, const Ipv4Address& address, std::chrono::seconds lifetime,
                             std::string& error);
    bool AddHostRoute(int card, const Ipv4Address& destination, const Ipv4Address& source,
                      std::string& error);
    // Adds the permanent entry, or replaces the entry the card holds for the address.
    bool PinNeighbour(int card, const Ipv4Address& address, const MacAddress& mac,
                      std::string& error);

    bool RemoveAddress(int card, const Ipv4Address& address, std::string& error);
    bool RemoveHostRoute(int card, const Ipv4Address& destination, const Ipv4Address& source,
                         std::string& error);
    bool RemoveNeighbour(int card, const Ipv4Address& address, std::string& error);

private:
    nl_sock* socket;
};
