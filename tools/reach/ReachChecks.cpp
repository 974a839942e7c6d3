/*
 * Decides from an already read list of cards whether a request may go ahead, and which addresses
 * could serve it; nothing here touches the network. The checks return an empty optional to let a
 * request pass, or a refusal with exit code and message. CheckCameraOutside and CheckCameraInside
 * ask opposite questions through the same Covers test, the first over every card, the second over
 * one.
 */
#include "ReachChecks.h"

#include "CameraText.h"

#include <algorithm>

namespace {

bool Covers(const CardAddress& subnet, const Ipv4Address& address)
{
    const std::uint32_t mask = AddressValue(subnet.netmask);
    return (AddressValue(address) & mask) == (AddressValue(subnet.address) & mask);
}

bool IsOwnAddress(const std::vector<CardState>& cards, const Ipv4Address& address)
{
    return std::any_of(cards.begin(), cards.end(), [&](const CardState& card) {
        return std::any_of(card.addresses.begin(), card.addresses.end(),
                           [&](const CardAddress& own) { return own.address == address; });
    });
}

} // namespace

// The order picks the reason reported when several apply: a loopback card that is also down is
// refused as loopback.
std::optional<ReachRefusal> CheckCard(const std::vector<CardState>& cards, const std::string& name)
{
    const auto card = std::find_if(cards.begin(), cards.end(),
                                   [&](const CardState& c) { return c.name == name; });
    if (card == cards.end()) {
        return ReachRefusal{ReachExit::BadCard, "no network card " + name};
    }
    if (card->loopback) {
        return ReachRefusal{ReachExit::BadCard, name + " is the loopback card"};
    }
    if (!card->up) {
        return ReachRefusal{ReachExit::BadCard, name + " is down"};
    }
    if (!card->ethernet) {
        return ReachRefusal{ReachExit::BadCard, name + " is not an Ethernet card"};
    }
    return std::nullopt;
}

std::optional<ReachRefusal> CheckCameraOutside(const std::vector<CardState>& cards,
                                               const Ipv4Address& camera)
{
    // A card that is down counts too, as its state is not looked at.
    for (const CardState& card : cards) {
        for (const CardAddress& subnet : card.addresses) {
            if (Covers(subnet, camera)) {
                return ReachRefusal{ReachExit::BadCameraAddress, DottedText(camera) +
                                                                     " lies in a subnet of " +
                                                                     card.name + " already"};
            }
        }
    }
    return std::nullopt;
}

std::optional<ReachRefusal> CheckCameraInside(const std::vector<CardState>& cards,
                                              const CardState& card, const Ipv4Address& camera)
{
    // Comes first because an own address on this card would pass the subnet test below. It looks
    // at all cards, not just the chosen one.
    if (IsOwnAddress(cards, camera)) {
        return ReachRefusal{ReachExit::BadCameraAddress,
                            DottedText(camera) + " is this computer's own address"};
    }
    const bool inside =
        std::any_of(card.addresses.begin(), card.addresses.end(),
                    [&](const CardAddress& subnet) { return Covers(subnet, camera); });
    if (!inside) {
        return ReachRefusal{ReachExit::BadCameraAddress,
                            DottedText(camera) + " lies in no subnet of " + card.name};
    }
    return std::nullopt;
}

std::vector<Ipv4Address> AddressCandidates(const Ipv4Address& camera, const Ipv4Address& netmask,
                                           const std::vector<CardState>& cards, std::size_t limit)
{
    const std::uint32_t mask = AddressValue(netmask);
    const std::uint32_t network = AddressValue(camera) & mask;
    const std::uint32_t broadcast = network | ~mask;
    std::vector<Ipv4Address> candidates;
    for (std::uint32_t value = broadcast - 1; value > network && candidates.size() < limit;
         --value) {
        const Ipv4Address address = AddressFromValue(value);
        // Skipped addresses do not count towards the limit.
        if (address != camera && !IsOwnAddress(cards, address)) {
            candidates.push_back(address);
        }
    }
    return candidates;
}
