#include "ReachCommands.h"

#include "ArpProbe.h"
#include "CameraText.h"
#include "ReachChecks.h"
#include "ReachRecord.h"
#include "RouteNetlink.h"

#include <algorithm>
#include <cstdio>

namespace {

// Each candidate takes 600 ms of probes; a subnet whose top addresses are all taken is more
// likely a routed network than a camera's factory subnet.
constexpr std::size_t kMaxCandidates = 8;

ReachExit Report(ReachExit exit, const std::string& message)
{
    std::fprintf(stderr, "ombrin-reach: %s\n", message.c_str());
    return exit;
}

ReachExit Report(const ReachRefusal& refusal)
{
    return Report(refusal.exit, refusal.message);
}

bool Holds(const CardState& card, const Ipv4Address& address)
{
    return std::any_of(card.addresses.begin(), card.addresses.end(),
                       [&](const CardAddress& own) { return own.address == address; });
}

// Takes away what `record` says the helper added for the camera on the card, where it is still
// as the helper left it, and then the record.
bool RemoveRecorded(RouteNetlink& netlink, const RecordFolder& folder, const CardState& card,
                    const Ipv4Address& camera, const ReachRecord& record, std::string& error)
{
    std::optional<NeighbourEntry> neighbour;
    if (!netlink.ReadNeighbour(card.index, camera, neighbour, error)) {
        return false;
    }
    if (neighbour && neighbour->permanent && neighbour->mac == record.neighbour &&
        !netlink.RemoveNeighbour(card.index, camera, error)) {
        return false;
    }
    if (record.address && (!netlink.RemoveHostRoute(card.index, camera, *record.address, error) ||
                           !netlink.RemoveAddress(card.index, *record.address, error))) {
        return false;
    }
    return folder.Erase(card.name, camera, error);
}

struct Context
{
    RouteNetlink netlink;
    RecordFolder folder;
    std::vector<CardState> cards;
};

// Opens rtnetlink and the records and reads the cards; reports why it could not.
std::optional<ReachExit> Prepare(Context& context)
{
    std::string error;
    if (!context.folder.Prepare(error)) {
        return Report(ReachExit::NotPermitted, error);
    }
    if (!context.netlink.Connect(error)) {
        return Report(ReachExit::Failed, error);
    }
    std::optional<std::vector<CardState>> cards = context.netlink.ReadCards(error);
    if (!cards) {
        return Report(ReachExit::Failed, error);
    }
    context.cards = std::move(*cards);
    return std::nullopt;
}

// Prepares as Prepare does, then refuses a card the camera cannot be reached through.
std::optional<ReachExit> PrepareCard(Context& context, const std::string& card)
{
    if (const std::optional<ReachExit> failed = Prepare(context)) {
        return failed;
    }
    if (const auto refusal = CheckCard(context.cards, card)) {
        return Report(*refusal);
    }
    return std::nullopt;
}

const CardState& CardNamed(const std::vector<CardState>& cards, const std::string& name)
{
    return *std::find_if(cards.begin(), cards.end(),
                         [&](const CardState& c) { return c.name == name; });
}

// After a failed change, takes away all that the record names, the change and what it renewed,
// so that nothing half made is left; and says what failed.
ReachExit Undo(Context& context, const CardState& card, const Ipv4Address& camera,
               const ReachRecord& record, const std::string& failure)
{
    std::string error;
    if (!RemoveRecorded(context.netlink, context.folder, card, camera, record, error)) {
        return Report(ReachExit::Failed, failure + "; then, undoing it: " + error);
    }
    return Report(ReachExit::Failed, failure);
}

// A permanent neighbour entry for the camera that the record does not account for belongs to
// someone else.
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
    Context context{{}, RecordFolder(settings.records), {}};
    if (const std::optional<ReachExit> failed = PrepareCard(context, request.card)) {
        return *failed;
    }
    if (const auto refusal = CheckCameraOutside(context.cards, request.camera)) {
        return Report(*refusal);
    }
    const CardState& card = CardNamed(context.cards, request.card);
    std::string error;
    const std::optional<ReachRecord> record = context.folder.Load(card.name, request.camera, error);
    std::optional<HostRoute> route;
    std::optional<NeighbourEntry> neighbour;
    if (!error.empty() || !context.netlink.ReadHostRoute(request.camera, route, error) ||
        !context.netlink.ReadNeighbour(card.index, request.camera, neighbour, error)) {
        return Report(ReachExit::Failed, error);
    }
    // An address of an earlier add that the card still holds is renewed, with its route.
    const bool renewing = record && record->address && Holds(card, *record->address);
    const bool routeIsOurs =
        renewing && route && route->card == card.index && route->source == record->address;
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
             : AddressCandidates(request.camera, request.netmask, context.cards, kMaxCandidates)) {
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
    const ReachRecord added{chosen, request.mac};
    if (!context.folder.Store(card.name, request.camera, added, error)) {
        return Report(ReachExit::Failed, error);
    }
    if (!context.netlink.AddTemporaryAddress(card.index, *chosen, settings.lifetime, error) ||
        (!routeIsOurs &&
         !context.netlink.AddHostRoute(card.index, request.camera, *chosen, error)) ||
        !context.netlink.PinNeighbour(card.index, request.camera, request.mac, error)) {
        return Undo(context, card, request.camera, added, error);
    }
    std::printf("%s\n", DottedText(*chosen).c_str());
    return ReachExit::Done;
}

ReachExit Pin(const ReachRequest& request, const ReachSettings& settings)
{
    Context context{{}, RecordFolder(settings.records), {}};
    if (const std::optional<ReachExit> failed = PrepareCard(context, request.card)) {
        return *failed;
    }
    const CardState& card = CardNamed(context.cards, request.card);
    if (const auto refusal = CheckCameraInside(context.cards, card, request.camera)) {
        return Report(*refusal);
    }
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
    const ReachRecord pinned{record ? record->address : std::nullopt, request.mac};
    if (!context.folder.Store(card.name, request.camera, pinned, error)) {
        return Report(ReachExit::Failed, error);
    }
    if (!context.netlink.PinNeighbour(card.index, request.camera, request.mac, error)) {
        return Undo(context, card, request.camera, pinned, error);
    }
    return ReachExit::Done;
}

// Gives the address of an earlier add its full lifetime again; adds nothing, so it needs no
// more than remove does.
ReachExit Renew(const ReachRequest& request, const ReachSettings& settings)
{
    Context context{{}, RecordFolder(settings.records), {}};
    if (const std::optional<ReachExit> failed = PrepareCard(context, request.card)) {
        return *failed;
    }
    const CardState& card = CardNamed(context.cards, request.card);
    std::string error;
    const std::optional<ReachRecord> record = context.folder.Load(card.name, request.camera, error);
    if (!error.empty()) {
        return Report(ReachExit::Failed, error);
    }
    if (!record || !record->address || !Holds(card, *record->address)) {
        return Report(ReachExit::NothingToRenew, "no address added for " +
                                                     DottedText(request.camera) + " is on " +
                                                     card.name + " any more");
    }
    if (!context.netlink.AddTemporaryAddress(card.index, *record->address, settings.lifetime,
                                             error)) {
        return Report(ReachExit::Failed, error);
    }
    std::printf("%s\n", DottedText(*record->address).c_str());
    return ReachExit::Done;
}

ReachExit Remove(const ReachRequest& request, const ReachSettings& settings)
{
    Context context{{}, RecordFolder(settings.records), {}};
    if (const std::optional<ReachExit> failed = Prepare(context)) {
        return *failed;
    }
    std::string error;
    const std::optional<ReachRecord> record =
        context.folder.Load(request.card, request.camera, error);
    if (!error.empty()) {
        return Report(ReachExit::Failed, error);
    }
    if (!record) {
        Report(ReachExit::Done,
               "nothing was added for " + DottedText(request.camera) + " on " + request.card);
        return ReachExit::Done;
    }
    const auto card = std::find_if(context.cards.begin(), context.cards.end(),
                                   [&](const CardState& c) { return c.name == request.card; });
    // What was added on a card went with it.
    if (card == context.cards.end()) {
        return context.folder.Erase(request.card, request.camera, error)
                   ? ReachExit::Done
                   : Report(ReachExit::Failed, error);
    }
    if (!RemoveRecorded(context.netlink, context.folder, *card, request.camera, *record, error)) {
        return Report(ReachExit::Failed, error);
    }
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
