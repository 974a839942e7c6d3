#include "NetworkCards.h"

#include <algorithm>

namespace {

// How long the receive side trusts its list of cards, and how often an unknown card may make it
// read the list again when a flood of replies names one.
constexpr std::chrono::seconds kCardListLifetime{1};
constexpr std::chrono::milliseconds kUnknownCardReread{100};

} // namespace

bool ProbesOn(const NetworkCard& card)
{
    return card.up && card.broadcast && !card.loopback && !card.addresses.empty();
}

const NetworkCard* CardDirectory::Find(unsigned index)
{
    const auto lookUp = [this, index]() -> const NetworkCard* {
        const auto card = std::find_if(cards.begin(), cards.end(),
                                       [index](const NetworkCard& c) { return c.index == index; });
        return card == cards.end() ? nullptr : &*card;
    };
    ReadIfOlderThan(kCardListLifetime);
    if (const NetworkCard* card = lookUp()) {
        return card;
    }
    ReadIfOlderThan(kUnknownCardReread);
    return lookUp();
}

void CardDirectory::ReadIfOlderThan(Clock::duration age)
{
    const Clock::time_point now = Clock::now();
    if (read && now - readAt < age) {
        return;
    }
    cards = ReadNetworkCards();
    readAt = now;
    read = true;
}
