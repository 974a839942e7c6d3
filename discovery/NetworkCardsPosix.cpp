/*
 * Builds the list of cards from getifaddrs, which yields an entry per address rather than per
 * card. Each IPv4 entry is traced to its card's index, the card is added on first sight, and the
 * address is appended to it, so a card with two addresses is listed once.
 */
#include "NetworkCards.h"

#include <algorithm>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace {

Ipv4Address AddressOf(const sockaddr* address)
{
    Ipv4Address bytes{};
    if (address != nullptr && address->sa_family == AF_INET) {
        std::memcpy(bytes.data(), &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, 4);
    }
    return bytes;
}

} // namespace

std::vector<NetworkCard> ReadNetworkCards()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return {};
    }
    std::vector<NetworkCard> cards;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) {
            continue;
        }
        // A labelled address ("eth0:1") belongs to the card before the colon.
        std::string name = entry->ifa_name;
        name = name.substr(0, name.find(':'));
        const unsigned index = if_nametoindex(name.c_str());
        // Index 0 means the system knows no such name, for instance because the card vanished
        // after the list was taken.
        if (index == 0) {
            continue;
        }
        auto card = std::find_if(cards.begin(), cards.end(),
                                 [index](const NetworkCard& c) { return c.index == index; });
        if (card == cards.end()) {
            card = cards.insert(cards.end(),
                                NetworkCard{.name = name,
                                            .index = index,
                                            .up = (entry->ifa_flags & IFF_UP) != 0,
                                            .broadcast = (entry->ifa_flags & IFF_BROADCAST) != 0,
                                            .loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0,
                                            .addresses = {}});
        }
        card->addresses.push_back({AddressOf(entry->ifa_addr), AddressOf(entry->ifa_netmask)});
    }
    freeifaddrs(list);
    return cards;
}
