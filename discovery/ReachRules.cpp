/*
 * Judges cards, addresses, netmasks and MACs against a `NetworkState` passed in by the caller, and
 * neither queries nor changes the system. Each check returns an empty optional for acceptance or a
 * refusal for the first rule broken, so the order of the tests decides which exit code a caller
 * sees. `CheckAddRequest` and `CheckPinRequest` chain the smaller checks and share the rules in
 * `CheckNoneOfTheComputers`. They part over subnets: add wants an address outside every card's
 * subnets, pin one inside a subnet of the named card. `AddressCandidates` runs the add rules over
 * the top of the camera's subnet. Addresses are compared as 32-bit values with the first octet
 * highest.
 */
#include "ReachRules.h"

#include "CameraText.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kShortestPrefix = 8;
// A /30 has four addresses, two of them hosts: one for the camera and one that `AddressCandidates`
// can still offer. A /31 would leave none.
constexpr int kLongestPrefix = 30;
// Longer arguments are cut when echoed, so that a refusal stays one line.
constexpr std::size_t kEchoLimit = 40;
// How many addresses below the top of a camera's subnet are looked at for a free one: a wide
// subnet whose top the computer routes elsewhere is given up, not searched through.
constexpr std::uint32_t kMaxExamined = 1024;

struct Range
{
    Ipv4Address network;
    int prefix;
};

// Private use, shared (carrier-grade NAT), link-local, the three documentation networks and the
// benchmark network: addresses a camera on a LAN may have and no host on the internet has.
constexpr Range kReachableRanges[] = {
    {{10, 0, 0, 0}, 8},      {{172, 16, 0, 0}, 12},  {{192, 168, 0, 0}, 16},
    {{100, 64, 0, 0}, 10},   {{169, 254, 0, 0}, 16}, {{192, 0, 2, 0}, 24},
    {{198, 51, 100, 0}, 24}, {{203, 0, 113, 0}, 24}, {{198, 18, 0, 0}, 15},
};

// Takes prefixes 0 to 32. Zero is handled apart because shifting a 32-bit value by 32 is
// undefined. Prefix 30 shifts by 2 and gives 0xFFFFFFFC.
std::uint32_t MaskOf(int prefix)
{
    return prefix == 0 ? 0 : ~std::uint32_t{0} << (32 - prefix);
}

std::uint32_t MaskValue(const Ipv4Address& netmask)
{
    return AddressValue(netmask);
}

// Masks both sides, so `network` may be a host address such as a card's own. A zero mask covers
// every address, which is why callers skip routes of prefix 0.
bool Covers(const Ipv4Address& network, std::uint32_t mask, const Ipv4Address& address)
{
    return (AddressValue(address) & mask) == (AddressValue(network) & mask);
}

std::string SubnetText(const Ipv4Address& address, int prefix)
{
    return DottedText(AddressFromValue(AddressValue(address) & MaskOf(prefix))) + "/" +
           std::to_string(prefix);
}

int PrefixOf(const Ipv4Address& netmask)
{
    int length = 0;
    for (std::uint32_t bit = 0x80000000u; bit != 0 && (MaskValue(netmask) & bit) != 0; bit >>= 1) {
        ++length;
    }
    return length;
}

std::string RouteText(const RouteState& route)
{
    std::string text = route.prefix == 0
                           ? "the default route"
                           : "the route to " + SubnetText(route.destination, route.prefix);
    if (route.gateway) {
        text += " via " + DottedText(*route.gateway);
    }
    return text + " on " + EchoText(route.card);
}

// The rules add and pin share: the range, the computer's own addresses, its subnets' network
// and broadcast addresses, and the routes' gateways.
std::optional<ReachRefusal> CheckNoneOfTheComputers(const NetworkState& state,
                                                    const Ipv4Address& address)
{
    const std::string text = DottedText(address);
    const bool reachable = std::any_of(
        std::begin(kReachableRanges), std::end(kReachableRanges),
        [&](const Range& range) { return Covers(range.network, MaskOf(range.prefix), address); });
    if (!reachable) {
        return ReachRefusal{ReachExit::NotPrivate,
                            text + " is not a private, link-local or test address"};
    }
    // Looks at every card, not only the one named in a request, whether it is up or down.
    for (const CardState& card : state.cards) {
        for (const CardAddress& own : card.addresses) {
            if (own.address == address) {
                return ReachRefusal{ReachExit::OwnAddress, text +
                                                               " is this computer's own "
                                                               "address on " +
                                                               EchoText(card.name)};
            }
        }
    }
    for (const CardState& card : state.cards) {
        for (const CardAddress& own : card.addresses) {
            const std::uint32_t mask = MaskValue(own.netmask);
            const std::uint32_t host = AddressValue(address) & ~mask;
            if (~mask > 1 && Covers(own.address, mask, address) && (host == 0 || host == ~mask)) {
                return ReachRefusal{ReachExit::SubnetEdge,
                                    text + " is the network or broadcast address of " +
                                        SubnetText(own.address, PrefixOf(own.netmask)) + " on " +
                                        EchoText(card.name)};
            }
        }
    }
    for (const RouteState& route : state.routes) {
        // A route without a gateway never equals an address. The default route is included here,
        // although the route checks elsewhere pass over it.
        if (route.gateway == address) {
            return ReachRefusal{ReachExit::Gateway,
                                text + " is the gateway of " + RouteText(route)};
        }
    }
    return std::nullopt;
}

std::optional<ReachRefusal> CheckMacNotOwn(const NetworkState& state, const MacAddress& mac)
{
    // The form goes first: a card without a MAC holds all zeros, and an all-zero argument would
    // otherwise be refused as that card's own.
    if (const auto refusal = CheckMacForm(mac)) {
        return refusal;
    }
    for (const CardState& card : state.cards) {
        if (card.mac == mac) {
            return ReachRefusal{ReachExit::OwnMac, MacText(mac) +
                                                       " is the MAC of this "
                                                       "computer's card " +
                                                       EchoText(card.name)};
        }
    }
    return std::nullopt;
}

// Returns a pointer into `state.cards`, valid while that vector is unchanged, or null when no card
// has the name.
const CardState* FindCard(const NetworkState& state, const std::string& name)
{
    const auto card = std::find_if(state.cards.begin(), state.cards.end(),
                                   [&](const CardState& c) { return c.name == name; });
    return card == state.cards.end() ? nullptr : &*card;
}

// Whether the route is the one the kernel keeps for a subnet of the card's own addresses.
bool IsSubnetRouteOf(const RouteState& route, const CardState& card)
{
    return !route.gateway && route.card == card.name &&
           std::any_of(card.addresses.begin(), card.addresses.end(), [&](const CardAddress& own) {
               return PrefixOf(own.netmask) == route.prefix &&
                      Covers(own.address, MaskOf(route.prefix), route.destination);
           });
}

} // namespace

std::uint32_t AddressValue(const Ipv4Address& address)
{
    return std::uint32_t{address[0]} << 24 | std::uint32_t{address[1]} << 16 |
           std::uint32_t{address[2]} << 8 | std::uint32_t{address[3]};
}

Ipv4Address AddressFromValue(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

std::string EchoText(const std::string& text)
{
    std::string echo;
    // The limit counts bytes of the input, not of the echo: 40 control bytes give 160 characters.
    for (std::size_t i = 0; i < text.size() && i < kEchoLimit; ++i) {
        // Where `char` is signed, bytes from 0x80 up would be negative and print wrongly as hex.
        const auto byte = static_cast<unsigned char>(text[i]);
        // The backslash is escaped too, so a typed `\x0A` cannot be mistaken for an escaped line
        // feed.
        if (byte < 0x20 || byte >= 0x7F || byte == '\\') {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            echo += escaped;
        } else {
            echo += static_cast<char>(byte);
        }
    }
    if (text.size() > kEchoLimit) {
        echo += "... (" + std::to_string(text.size()) + " bytes)";
    }
    return echo;
}

std::optional<ReachRefusal> CheckCameraNetmask(const Ipv4Address& camera,
                                               const Ipv4Address& netmask)
{
    const std::uint32_t hostBits = ~MaskValue(netmask);
    const int prefix = PrefixOf(netmask);
    // Contiguous: the host bits are all ones below the first zero.
    if ((hostBits & (hostBits + 1)) != 0 || prefix < kShortestPrefix || prefix > kLongestPrefix) {
        return ReachRefusal{ReachExit::BadNetmask,
                            "not a contiguous netmask from /8 to /30: " + DottedText(netmask)};
    }
    const std::uint32_t host = AddressValue(camera) & hostBits;
    if (host == 0 || host == hostBits) {
        return ReachRefusal{ReachExit::BadCameraAddress,
                            DottedText(camera) +
                                " is the network or broadcast address of its subnet"};
    }
    return std::nullopt;
}

std::optional<ReachRefusal> CheckMacForm(const MacAddress& mac)
{
    // The group bit marks multicast and broadcast MACs; all zeros names no card.
    if ((mac[0] & 1) != 0 || mac == MacAddress{}) {
        return ReachRefusal{ReachExit::BadMac, "not a unicast MAC: " + MacText(mac)};
    }
    return std::nullopt;
}

std::optional<ReachRefusal> CheckCard(const NetworkState& state, const std::string& name)
{
    // The null test must come before the others, which read the card. Carrier is tested last, so
    // `NoCarrier` means that nothing else is wrong with the card.
    const CardState* card = FindCard(state, name);
    const std::string echo = EchoText(name);
    if (card == nullptr) {
        return ReachRefusal{ReachExit::BadCard, "no network card " + echo};
    }
    if (card->loopback) {
        return ReachRefusal{ReachExit::BadCard, echo + " is the loopback card"};
    }
    if (!card->up) {
        return ReachRefusal{ReachExit::BadCard, echo + " is down"};
    }
    if (!card->ethernet) {
        return ReachRefusal{ReachExit::BadCard, echo + " is not an Ethernet card"};
    }
    if (!card->carrier) {
        return ReachRefusal{ReachExit::NoCarrier, echo + " has no carrier (no cable or link)"};
    }
    return std::nullopt;
}

std::optional<ReachRefusal> CheckFreeToReach(const NetworkState& state, const Ipv4Address& address)
{
    // Goes before the subnet test below, which would also match the computer's own addresses and
    // subnet edges and report them as `Routed`.
    if (const auto refusal = CheckNoneOfTheComputers(state, address)) {
        return refusal;
    }
    for (const CardState& card : state.cards) {
        for (const CardAddress& own : card.addresses) {
            if (Covers(own.address, MaskValue(own.netmask), address)) {
                return ReachRefusal{ReachExit::Routed, DottedText(address) +
                                                           " lies in a subnet of " +
                                                           EchoText(card.name) + " already"};
            }
        }
    }
    for (const RouteState& route : state.routes) {
        if (route.prefix > 0 && Covers(route.destination, MaskOf(route.prefix), address)) {
            return ReachRefusal{ReachExit::Routed, DottedText(address) + " is reached by " +
                                                       RouteText(route) + " already"};
        }
    }
    return std::nullopt;
}

std::optional<ReachRefusal> CheckAddRequest(const NetworkState& state, const std::string& card,
                                            const Ipv4Address& camera, const Ipv4Address& netmask,
                                            const MacAddress& mac)
{
    if (auto refusal = CheckCameraNetmask(camera, netmask)) {
        return refusal;
    }
    if (auto refusal = CheckMacNotOwn(state, mac)) {
        return refusal;
    }
    if (auto refusal = CheckCard(state, card)) {
        return refusal;
    }
    // Only the camera's address is held against the computer's subnets and routes here, not the
    // whole subnet `netmask` gives; `AddressCandidates` tests the other addresses one by one.
    return CheckFreeToReach(state, camera);
}

std::optional<ReachRefusal> CheckPinRequest(const NetworkState& state, const std::string& card,
                                            const Ipv4Address& camera, const MacAddress& mac)
{
    if (auto refusal = CheckMacNotOwn(state, mac)) {
        return refusal;
    }
    if (auto refusal = CheckCard(state, card)) {
        return refusal;
    }
    if (auto refusal = CheckNoneOfTheComputers(state, camera)) {
        return refusal;
    }
    // Dereferenced without a null test because `CheckCard` has already refused a name that is not
    // in `state`.
    const CardState& own = *FindCard(state, card);
    const bool inside =
        std::any_of(own.addresses.begin(), own.addresses.end(), [&](const CardAddress& subnet) {
            return Covers(subnet.address, MaskValue(subnet.netmask), camera);
        });
    if (!inside) {
        return ReachRefusal{ReachExit::OutsideCard,
                            DottedText(camera) + " lies in no subnet of " + EchoText(card)};
    }
    // `CheckFreeToReach` cannot serve here, since it refuses every address in a card's subnet. A
    // subnet route on another card still refuses the camera, even for the same subnet, because
    // `IsSubnetRouteOf` compares the card's name.
    for (const RouteState& route : state.routes) {
        if (route.prefix > 0 && Covers(route.destination, MaskOf(route.prefix), camera) &&
            !IsSubnetRouteOf(route, own)) {
            return ReachRefusal{ReachExit::Routed, DottedText(camera) + " is reached by " +
                                                       RouteText(route) + " already"};
        }
    }
    return std::nullopt;
}

std::vector<Ipv4Address> AddressCandidates(const Ipv4Address& camera, const Ipv4Address& netmask,
                                           const NetworkState& state, std::size_t limit)
{
    const std::uint32_t mask = MaskValue(netmask);
    const std::uint32_t network = AddressValue(camera) & mask;
    const std::uint32_t broadcast = network | ~mask;
    std::vector<Ipv4Address> candidates;
    const std::uint32_t lowest =
        broadcast - network > kMaxExamined ? broadcast - kMaxExamined : network;
    for (std::uint32_t value = broadcast - 1; value > lowest && candidates.size() < limit;
         --value) {
        const Ipv4Address address = AddressFromValue(value);
        if (address != camera && !CheckFreeToReach(state, address)) {
            candidates.push_back(address);
        }
    }
    return candidates;
}
