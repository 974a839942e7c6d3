/*
 * Takes a snapshot of the network: cards with link details and addresses from getifaddrs, then
 * routes from the kernel's text table. A card can appear in the getifaddrs list once for its link
 * layer and again for each address, so CardNamed finds or creates its record by name and the
 * entries fill in their parts in whichever order they come. When either source fails, the caller
 * gets a message and no partial state.
 */
#include "NetworkState.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sstream>

namespace {

// IFF_LOWER_UP, the carrier, which <net/if.h> does not name.
constexpr unsigned kLowerUp = 0x10000;

// The reference points into the vector and may dangle once another card is added, so use it before
// the next call.
CardState& CardNamed(std::vector<CardState>& cards, const char* name)
{
    const auto found = std::find_if(cards.begin(), cards.end(),
                                    [&](const CardState& card) { return card.name == name; });
    if (found != cards.end()) {
        return *found;
    }
    cards.push_back({});
    cards.back().name = name;
    return cards.back();
}

// The caller must have checked that the address is present and is AF_INET.
Ipv4Address Ipv4Of(const sockaddr* address)
{
    Ipv4Address bytes{};
    std::memcpy(bytes.data(), &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, 4);
    return bytes;
}

// A field of /proc/net/route: the address as the kernel stores it, printed as one hexadecimal
// number in the machine's byte order.
std::optional<Ipv4Address> RouteField(const std::string& hex)
{
    std::size_t used = 0;
    unsigned long value = 0;
    try {
        value = std::stoul(hex, &used, 16);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // stoul stops quietly at the first character it cannot use, so the whole text must have been
    // consumed.
    if (used != hex.size() || hex.size() != 8) {
        return std::nullopt;
    }
    const auto raw = static_cast<std::uint32_t>(value);
    Ipv4Address bytes{};
    // On a little-endian machine the text 0001A8C0 becomes a number whose bytes lie in memory as
    // C0 A8 01 00, which is 192.168.1.0.
    std::memcpy(bytes.data(), &raw, 4);
    return bytes;
}

bool ReadRoutes(std::vector<RouteState>& routes, std::string& error)
{
    std::ifstream file("/proc/self/net/route");
    if (!file) {
        error = std::string("cannot read /proc/self/net/route: ") + std::strerror(errno);
        return false;
    }
    std::string line;
    // The first line holds the column titles.
    std::getline(file, line);
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string card, destination, gateway, flags, refs, use, metric, mask;
        fields >> card >> destination >> gateway >> flags >> refs >> use >> metric >> mask;
        const auto to = RouteField(destination);
        const auto via = RouteField(gateway);
        const auto netmask = RouteField(mask);
        if (!to || !via || !netmask) {
            error = "cannot read the route " + line;
            return false;
        }
        RouteState route;
        route.destination = *to;
        route.card = card;
        // Counts one bits from the top down to the first zero: 0xFFFFFF00 gives 24. For a full
        // mask the loop ends when the bit is shifted out after 32 steps.
        for (std::uint32_t bit = 0x80000000u; bit != 0 && (AddressValue(*netmask) & bit) != 0;
             bit >>= 1) {
            ++route.prefix;
        }
        if ((std::stoul(flags, nullptr, 16) & RTF_GATEWAY) != 0) {
            route.gateway = *via;
        }
        routes.push_back(route);
    }
    return true;
}

} // namespace

std::optional<NetworkState> ReadNetworkState(std::string& error)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        error = std::string("cannot list the network cards: ") + std::strerror(errno);
        return std::nullopt;
    }
    NetworkState state;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_name == nullptr) {
            continue;
        }
        if (entry->ifa_addr->sa_family == AF_PACKET) {
            CardState& card = CardNamed(state.cards, entry->ifa_name);
            const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
            card.index = link->sll_ifindex;
            card.up = (entry->ifa_flags & IFF_UP) != 0;
            card.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
            card.carrier = (entry->ifa_flags & kLowerUp) != 0;
            // Some virtual cards report the Ethernet type but do no ARP; the flag rules them out.
            card.ethernet = link->sll_hatype == ARPHRD_ETHER && (entry->ifa_flags & IFF_NOARP) == 0;
            // The length of a hardware address depends on the link type; one that does not fit the
            // MAC is not copied.
            if (link->sll_halen == card.mac.size()) {
                std::memcpy(card.mac.data(), link->sll_addr, card.mac.size());
            }
        } else if (entry->ifa_addr->sa_family == AF_INET && entry->ifa_netmask != nullptr) {
            // An address with a label ("eth0:1") is the card's all the same.
            const std::string name(entry->ifa_name);
            CardNamed(state.cards, name.substr(0, name.find(':')).c_str())
                .addresses.push_back({Ipv4Of(entry->ifa_addr), Ipv4Of(entry->ifa_netmask)});
        }
    }
    // Freed before the routes are read, so that the return on failure below does not leak it.
    freeifaddrs(list);
    if (!ReadRoutes(state.routes, error)) {
        return std::nullopt;
    }
    return state;
}
