#pragma once

#include "Subnet.h"

#include <chrono>
#include <string>
#include <vector>

// A network card with its IPv4 addresses, as the system lists it.
struct NetworkCard
{
    std::string name;
    unsigned index = 0;
    bool up = false;
    bool broadcast = false;
    bool loopback = false;
    std::vector<CardAddress> addresses;
};

// Every card that has an IPv4 address, read from the system now; empty when it cannot be read.
std::vector<NetworkCard> ReadNetworkCards();

// Whether a probe goes out on this card: up, able to broadcast, not loopback.
bool ProbesOn(const NetworkCard& card);

// The receive side's view of the cards, by index. It reads them again after a second, or when a
// reply comes by a card it does not know (at most every 100 ms), so a card plugged in or given
// a new address is seen. Used by one thread.
class CardDirectory
{
public:
    // The card with this index, or null when the system has none.
    const NetworkCard* Find(unsigned index);

private:
    using Clock = std::chrono::steady_clock;
    void ReadIfOlderThan(Clock::duration age);

    std::vector<NetworkCard> cards;
    Clock::time_point readAt;
    bool read = false;
};
