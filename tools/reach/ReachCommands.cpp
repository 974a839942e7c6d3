#include "ReachCommands.h"

#include "ArpProbe.h"
#include "CameraText.h"
#include "NetworkState.h"
#include "ReachRecord.h"
#include "RouteNetlink.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

namespace {

// Each candidate takes 600 ms of probes; a subnet whose top addresses are all taken is more
// likely a routed network than a camera's factory subnet.
constexpr std::size_t kMaxCandidates = 8;
// An add probes for at most 5 s; a run that holds the card's lock longer than this has hung.
constexpr std::chrono::seconds kLockPatience{30};

ReachExit Report(ReachExit exit, const std::string& message)
{
    std::fprintf(stderr, "ombrin-reach: %s\n", message.c_str());
    return exit;
}

ReachExit Report(const ReachRefusal& refusal)
{
    return Report(refusal.exit, refusal.message);
}

void Log(const ReachSettings& settings, const std::string& what)
{
    syslog(LOG_NOTICE, "%s (asked by %s)", what.c_str(), settings.user.c_str());
}

// When something added now with `lifetime` expires, in whole seconds of CLOCK_BOOTTIME rounded
// up, so that the waiter never comes before the kernel's own lifetime ends.
long long ExpiryFromNow(std::chrono::seconds lifetime)
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec + (now.tv_nsec > 0 ? 1 : 0) + lifetime.count();
}

std::string Where(const std::string& card, const Ipv4Address& camera)
{
    return DottedText(camera) + " on " + card;
}

struct Context
{
    RouteNetlink netlink;
    RecordFolder folder;
    NetworkState state;
    const CardState* card = nullptr;
    std::string lockedCard;
    int lock = -1;

    explicit Context(const std::string& records) : folder(records) {}
    ~Context()
    {
        if (lock >= 0) {
            folder.UnlockCard(lockedCard, lock);
        }
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
};

// Opens the records, takes the card's lock, opens rtnetlink and reads the network; reports why
// it could not.
std::optional<ReachExit> Prepare(Context& context, const std::string& card)
{
    std::string error;
    if (!context.folder.Prepare(error)) {
        return Report(ReachExit::NotPermitted, error);
    }
    bool busy = false;
    context.lock = context.folder.LockCard(card, kLockPatience, busy, error);
    context.lockedCard = card;
    if (context.lock < 0) {
        return Report(busy ? ReachExit::Busy : ReachExit::Failed, error);
    }
    if (!context.netlink.Connect(error)) {
        return Report(ReachExit::Failed, error);
    }
    std::optional<NetworkState> state = ReadNetworkState(error);
    if (!state) {
        return Report(ReachExit::Failed, error);
    }
    context.state = std::move(*state);
    const auto found = std::find_if(context.state.cards.begin(), context.state.cards.end(),
                                    [&](const CardState& c) { return c.name == card; });
    context.card = found == context.state.cards.end() ? nullptr : &*found;
    return std::nullopt;
}

// What of a record still stands as the helper added it.
struct Standing
{
    bool neighbour = false;
    bool route = false;
    bool address = false;
    // Something else stands at the recorded address or for the camera.
    std::vector<std::string> others;
};

bool ReadStanding(Context& context, const Ipv4Address& camera, const ReachRecord& record,
                  Standing& standing, std::string& error)
{
    const CardState& card = *context.card;
    std::optional<NeighbourEntry> neighbour;
    if (!context.netlink.ReadNeighbour(card.index, camera, neighbour, error)) {
        return false;
    }
    standing.neighbour = neighbour && neighbour->permanent && neighbour->mac == record.neighbour;
    if (neighbour && neighbour->permanent && !standing.neighbour) {
        standing.others.push_back("the neighbour entry for " + DottedText(camera) + " to " +
                                  MacText(neighbour->mac));
    }
    if (!record.address) {
        return true;
    }
    std::optional<HostRoute> route;
    std::optional<HostAddressState> address;
    if (!context.netlink.ReadHostRoute(camera, route, error) ||
        !context.netlink.ReadHostAddress(card.index, *record.address, address, error)) {
        return false;
    }
    standing.route =
        route && route->card == card.index && route->source == record.address && !route->viaGateway;
    // The helper adds its address as a /32 that lives a while and is never preferred.
    standing.address = address && address->valid && address->preferred == 0u;
    if (address && !standing.address) {
        standing.others.push_back("the address " + DottedText(*record.address) + "/32");
    }
    const bool otherAddress =
        std::any_of(card.addresses.begin(), card.addresses.end(), [&](const CardAddress& own) {
            return own.address == *record.address && own.netmask != Ipv4Address{255, 255, 255, 255};
        });
    if (otherAddress) {
        standing.others.push_back("another address " + DottedText(*record.address));
    }
    return true;
}

// Takes away what of the record still stands as the helper added it, then the record; says what
// else it found there and left alone.
bool RemoveStanding(Context& context, const Ipv4Address& camera, const ReachRecord& record,
                    const Standing& standing, std::string& error)
{
    const int card = context.card->index;
    if (standing.neighbour && !context.netlink.RemoveNeighbour(card, camera, error)) {
        return false;
    }
    if (standing.route && !context.netlink.RemoveHostRoute(card, camera, *record.address, error)) {
        return false;
    }
    if (standing.address && !context.netlink.RemoveAddress(card, *record.address, error)) {
        return false;
    }
    for (const std::string& other : standing.others) {
        Report(ReachExit::Done,
               other + " on " + context.card->name + " is not what this helper added: left alone");
    }
    return context.folder.Erase(context.card->name, camera, error);
}

bool RemoveRecorded(Context& context, const Ipv4Address& camera, const ReachRecord& record,
                    std::string& error)
{
    Standing standing;
    return ReadStanding(context, camera, record, standing, error) &&
           RemoveStanding(context, camera, record, standing, error);
}

// After a failed change, takes away all that the record names, the change and what it renewed,
// so that nothing half made is left; and says what failed.
ReachExit Undo(Context& context, const Ipv4Address& camera, const ReachRecord& record,
               const std::string& failure)
{
    std::string error;
    if (!RemoveRecorded(context, camera, record, error)) {
        return Report(ReachExit::Failed, failure + "; then, undoing it: " + error);
    }
    return Report(ReachExit::Failed, failure);
}

// The waiter's work, once `expires` has come: what the record still names as the helper added
// it goes, unless a later run renewed it (and left a waiter of its own).
void Expire(const ReachSettings& settings, const std::string& card, const Ipv4Address& camera,
            long long expires)
{
    Context context(settings.records);
    std::string error;
    if (Prepare(context, card)) {
        return;
    }
    const std::optional<ReachRecord> record = context.folder.Load(card, camera, error);
    if (!record || record->expires > expires) {
        return;
    }
    if (context.card == nullptr) {
        context.folder.Erase(card, camera, error);
        return;
    }
    if (RemoveRecorded(context, camera, *record, error)) {
        Log(settings, "expired: what was added for " + Where(card, camera) + " is removed");
    } else {
        Log(settings, "expired, but not removed for " + Where(card, camera) + ": " + error);
    }
}

// Leaves a process behind, detached from the caller and its terminal and holding none of its
// files, that sleeps until `expires` and then takes away what is still the helper's. It needs
// nothing else to run: not the finder, not a timer service.
void LeaveWaiter(const ReachSettings& settings, const std::string& card, const Ipv4Address& camera,
                 long long expires)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        Log(settings, "no waiter for " + Where(card, camera) + ": cannot fork");
        return;
    }
    if (child > 0) {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        return;
    }
    setsid();
    if (fork() != 0) {
        _exit(0);
    }
    // Holds no folder that someone may want to unmount.
    [[maybe_unused]] const int atRoot = chdir("/");
    closelog();
    syscall(SYS_close_range, 0u, ~0u, 0u);
    const int null = open("/dev/null", O_RDWR);
    if (null == 0) {
        dup2(null, 1);
        dup2(null, 2);
    }
    openlog("ombrin-reach", LOG_PID, LOG_DAEMON);
    timespec until{static_cast<time_t>(expires), 0};
    while (clock_nanosleep(CLOCK_BOOTTIME, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    Expire(settings, card, camera, expires);
    _exit(0);
}

// Refuses, for add and pin, a permanent neighbour entry for the camera that the record does not
// account for: it belongs to someone else.
std::optional<ReachRefusal> CheckNeighbourFree(const std::optional<NeighbourEntry>& neighbour,
                                               const std::optional<ReachRecord>& record,
                                               const Ipv4Address& camera)
{
    if (neighbour && neighbour->permanent && !(record && record->neighbour == neighbour->mac)) {
        return ReachRefusal{ReachExit::Occupied, "a permanent neighbour entry for " +
                                                     DottedText(camera) +
                                                     " that this helper did not add exists"};
    }
    return std::nullopt;
}

ReachExit Add(const ReachRequest& request, const ReachSettings& settings)
{
    Context context(settings.records);
    if (const std::optional<ReachExit> failed = Prepare(context, request.card)) {
        return *failed;
    }
    std::string error;
    const std::optional<ReachRecord> record =
        context.folder.Load(request.card, request.camera, error);
    if (!error.empty()) {
        return Report(ReachExit::Failed, error);
    }
    Standing standing;
    if (record && context.card != nullptr &&
        !ReadStanding(context, request.camera, *record, standing, error)) {
        return Report(ReachExit::Failed, error);
    }
    // An address of an earlier add that the card still holds is renewed, with its route, which
    // then is no route of someone else's.
    const bool renewing = record && record->address && standing.address;
    if (renewing && standing.route) {
        std::erase_if(context.state.routes, [&](const RouteState& route) {
            return route.prefix == 32 && route.destination == request.camera && !route.gateway &&
                   route.card == request.card;
        });
    }
    if (const auto refusal = CheckAddRequest(context.state, request.card, request.camera,
                                             request.netmask, request.mac)) {
        return Report(*refusal);
    }
    const CardState& card = *context.card;
    std::optional<HostRoute> route;
    std::optional<NeighbourEntry> neighbour;
    if (!context.netlink.ReadHostRoute(request.camera, route, error) ||
        !context.netlink.ReadNeighbour(card.index, request.camera, neighbour, error)) {
        return Report(ReachExit::Failed, error);
    }
    const bool routeIsOurs = renewing && standing.route;
    if (route && !routeIsOurs) {
        return Report(ReachExit::Occupied, "a route to " + DottedText(request.camera) +
                                               " that this helper did not add exists");
    }
    if (const auto refusal = CheckNeighbourFree(neighbour, record, request.camera)) {
        return Report(*refusal);
    }

    std::optional<Ipv4Address> chosen = renewing ? record->address : std::nullopt;
    for (const Ipv4Address& candidate :
         renewing
             ? std::vector<Ipv4Address>{}
             : AddressCandidates(request.camera, request.netmask, context.state, kMaxCandidates)) {
        const std::optional<bool> inUse = AddressInUse(card.index, card.mac, candidate, error);
        if (!inUse) {
            return Report(ReachExit::Failed, error);
        }
        if (!*inUse) {
            chosen = candidate;
            break;
        }
    }
    if (!chosen) {
        return Report(ReachExit::NoFreeAddress, "no free address near the top of " +
                                                    DottedText(request.camera) + "'s subnet");
    }

    // The record comes first, so that what follows can always be found and taken away.
    const ReachRecord added{chosen, request.mac, ExpiryFromNow(settings.lifetime)};
    if (!context.folder.Store(card.name, request.camera, added, error)) {
        return Report(ReachExit::Failed, error);
    }
    if (!context.netlink.AddTemporaryAddress(card.index, *chosen, settings.lifetime, error) ||
        (!routeIsOurs &&
         !context.netlink.AddHostRoute(card.index, request.camera, *chosen, error)) ||
        !context.netlink.PinNeighbour(card.index, request.camera, request.mac, error)) {
        return Undo(context, request.camera, added, error);
    }
    Log(settings, std::string(renewing ? "renewed" : "added") + " for " +
                      Where(card.name, request.camera) + ": address " + DottedText(*chosen) +
                      "/32 for " + std::to_string(settings.lifetime.count()) +
                      " s, host route, neighbour entry to " + MacText(request.mac));
    std::printf("%s\n", DottedText(*chosen).c_str());
    LeaveWaiter(settings, card.name, request.camera, added.expires);
    return ReachExit::Done;
}

ReachExit Pin(const ReachRequest& request, const ReachSettings& settings)
{
    Context context(settings.records);
    if (const std::optional<ReachExit> failed = Prepare(context, request.card)) {
        return *failed;
    }
    if (const auto refusal =
            CheckPinRequest(context.state, request.card, request.camera, request.mac)) {
        return Report(*refusal);
    }
    const CardState& card = *context.card;
    std::string error;
    const std::optional<ReachRecord> record = context.folder.Load(card.name, request.camera, error);
    std::optional<NeighbourEntry> neighbour;
    if (!error.empty() ||
        !context.netlink.ReadNeighbour(card.index, request.camera, neighbour, error)) {
        return Report(ReachExit::Failed, error);
    }
    if (const auto refusal = CheckNeighbourFree(neighbour, record, request.camera)) {
        return Report(*refusal);
    }
    const ReachRecord pinned{record ? record->address : std::nullopt, request.mac,
                             ExpiryFromNow(settings.lifetime)};
    if (!context.folder.Store(card.name, request.camera, pinned, error)) {
        return Report(ReachExit::Failed, error);
    }
    if (!context.netlink.PinNeighbour(card.index, request.camera, request.mac, error)) {
        return Undo(context, request.camera, pinned, error);
    }
    Log(settings, "pinned for " + Where(card.name, request.camera) + ": neighbour entry to " +
                      MacText(request.mac) + " for " + std::to_string(settings.lifetime.count()) +
                      " s");
    LeaveWaiter(settings, card.name, request.camera, pinned.expires);
    return ReachExit::Done;
}

// Gives what an earlier add or pin added its full lifetime again, where it still stands as the
// helper added it; adds nothing, so it needs no more than remove does.
ReachExit Renew(const ReachRequest& request, const ReachSettings& settings)
{
    Context context(settings.records);
    if (const std::optional<ReachExit> failed = Prepare(context, request.card)) {
        return *failed;
    }
    // Nothing is probed or added: a card that lost its carrier a moment keeps what it has.
    if (context.card == nullptr) {
        return Report(ReachExit::BadCard, "no network card " + EchoText(request.card));
    }
    std::string error;
    const std::optional<ReachRecord> record =
        context.folder.Load(request.card, request.camera, error);
    if (!error.empty()) {
        return Report(ReachExit::Failed, error);
    }
    const std::string where = Where(request.card, request.camera);
    if (!record) {
        return Report(ReachExit::NothingToRenew, "nothing was added for " + where);
    }
    Standing standing;
    if (!ReadStanding(context, request.camera, *record, standing, error)) {
        return Report(ReachExit::Failed, error);
    }
    const bool whole = standing.neighbour && (!record->address || standing.address);
    if (!whole) {
        // What is left of it goes, and with it the record.
        if (!RemoveStanding(context, request.camera, *record, standing, error)) {
            return Report(ReachExit::Failed, error);
        }
        Log(settings, "not renewed, removed for " + where + ": it no longer stands as added");
        return Report(ReachExit::NothingToRenew,
                      "what was added for " + where + " is gone or changed: its record is dropped");
    }
    ReachRecord renewed = *record;
    renewed.expires = ExpiryFromNow(settings.lifetime);
    if (!context.folder.Store(request.card, request.camera, renewed, error) ||
        (record->address && !context.netlink.AddTemporaryAddress(
                                context.card->index, *record->address, settings.lifetime, error))) {
        return Report(ReachExit::Failed, error);
    }
    Log(settings,
        "renewed for " + where + " for " + std::to_string(settings.lifetime.count()) + " s");
    if (record->address) {
        std::printf("%s\n", DottedText(*record->address).c_str());
    }
    LeaveWaiter(settings, request.card, request.camera, renewed.expires);
    return ReachExit::Done;
}

ReachExit Remove(const ReachRequest& request, const ReachSettings& settings)
{
    Context context(settings.records);
    if (const std::optional<ReachExit> failed = Prepare(context, request.card)) {
        return *failed;
    }
    std::string error;
    const std::optional<ReachRecord> record =
        context.folder.Load(request.card, request.camera, error);
    if (!error.empty()) {
        return Report(ReachExit::Failed, error);
    }
    const std::string where = Where(request.card, request.camera);
    if (!record) {
        Report(ReachExit::Done, "nothing was added for " + where);
        return ReachExit::Done;
    }
    // What was added on a card went with it.
    if (context.card == nullptr) {
        return context.folder.Erase(request.card, request.camera, error)
                   ? ReachExit::Done
                   : Report(ReachExit::Failed, error);
    }
    if (!RemoveRecorded(context, request.camera, *record, error)) {
        return Report(ReachExit::Failed, error);
    }
    Log(settings, "removed for " + where);
    return ReachExit::Done;
}

} // namespace

ReachExit RunReachCommand(const ReachRequest& request, const ReachSettings& settings)
{
    switch (request.command) {
    case ReachRequest::Command::Add:
        return Add(request, settings);
    case ReachRequest::Command::Pin:
        return Pin(request, settings);
    case ReachRequest::Command::Remove:
        return Remove(request, settings);
    case ReachRequest::Command::Renew:
        return Renew(request, settings);
    case ReachRequest::Command::Help:
        break;
    }
    return ReachExit::Usage;
}
