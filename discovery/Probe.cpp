#include "Probe.h"

#include "DiscoveryDatagram.h"
#include "DiscoveryEndpoint.h"
#include "NetworkCards.h"
#include "ProbeSocket.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A send can fail for a moment (no route yet, a full queue); one more try soon after is cheap.
constexpr std::chrono::milliseconds kRetryDelay{1};

// When the rounds after the first go out, counted from the start.
constexpr std::array<std::chrono::milliseconds, 2> kLaterRounds{std::chrono::milliseconds{250},
                                                                std::chrono::milliseconds{750}};

// On Linux a datagram to this address leaves only by the card of the default route.
constexpr const char* kLimitedBroadcast = "255.255.255.255";

template <typename Send> int SentWithRetry(Send send)
{
    int result = send();
    if (result < 0) {
        std::this_thread::sleep_for(kRetryDelay);
        result = send();
    }
    if (result < 0) {
        std::printf("ERROR:  SOCKET transmit test fails %d\n", result);
        std::fflush(stdout);
    }
    return result;
}

std::vector<NetworkCard> ProbeCards()
{
    std::vector<NetworkCard> cards = ReadNetworkCards();
    std::erase_if(cards, [](const NetworkCard& card) { return !ProbesOn(card); });
    return cards;
}

// The rounds still due. Shared by every thread that starts rounds and the thread that sends
// the later ones; guarded by `mutex`.
struct RoundSchedule
{
    std::mutex mutex;
    std::condition_variable changed;
    // Counts the starts, so that the sending thread notices one while it waits.
    unsigned long start = 0;
    Clock::time_point startedAt;
    std::size_t nextRound = kLaterRounds.size();
    bool senderRunning = false;
};

// Never destroyed: the sending thread may still wait on it while the process ends.
RoundSchedule& schedule = *new RoundSchedule;

void SendLaterRounds()
{
    std::unique_lock lock(schedule.mutex);
    for (;;) {
        schedule.changed.wait(lock, [] { return schedule.nextRound < kLaterRounds.size(); });
        const unsigned long start = schedule.start;
        const Clock::time_point due = schedule.startedAt + kLaterRounds[schedule.nextRound];
        if (schedule.changed.wait_until(lock, due, [start] { return schedule.start != start; })) {
            continue;
        }
        ++schedule.nextRound;
        lock.unlock();
        SendProbe();
        lock.lock();
    }
}

} // namespace

int SendProbe()
{
    ProbeSocket socket;
    if (const int result = socket.Open(); result < 0) {
        std::printf("ERROR:  SOCKET transmit test fails %d\n", result);
        std::fflush(stdout);
        return result;
    }
    const std::vector<NetworkCard> cards =
        CurrentDiscoveryEndpoint().probeDestination == kLimitedBroadcast
            ? ProbeCards()
            : std::vector<NetworkCard>{};
    if (cards.empty()) {
        return SentWithRetry([&socket] { return socket.Send(DiscoveryProbe); });
    }
    int result = 0;
    for (const NetworkCard& card : cards) {
        const int sent = SentWithRetry([&socket, &card] {
            return socket.SendOnCard(DiscoveryProbe, card.index, card.addresses.front().address);
        });
        if (sent < 0 || result >= 0) {
            result = sent;
        }
    }
    return result;
}

bool HasProbeCard()
{
    return CurrentDiscoveryEndpoint().probeDestination != kLimitedBroadcast ||
           !ProbeCards().empty();
}

void StartProbeRounds()
{
    {
        const std::lock_guard lock(schedule.mutex);
        ++schedule.start;
        schedule.startedAt = Clock::now();
        schedule.nextRound = 0;
        if (!schedule.senderRunning) {
            try {
                std::thread(SendLaterRounds).detach();
                schedule.senderRunning = true;
            } catch (const std::system_error&) {
                // Without a thread the later rounds are lost; the first still goes out.
                schedule.nextRound = kLaterRounds.size();
            }
        }
    }
    schedule.changed.notify_all();
    SendProbe();
}
