#pragma once

#include "CameraExport.h"
#include "CredentialsPrompt.h"
#include "SiteFile.h"
#include "SitePlan.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

enum class RowOutcome
{
    Moved,
    Set,
    Unchanged,
    NotSeen,
    // A DHCP row's camera was not seen at another address: it may have kept the same one.
    AddressNotKnown,
    Failed,
    Refused,
    NotFound,
    // --dry-run: found, and nothing sent.
    NotSent,
    // A SIGINT or SIGTERM came before the row was sent.
    Interrupted,
};

// What became of one row.
struct RowResult
{
    int line = 0;
    std::array<std::uint8_t, 6> mac{};
    // The address the camera reported before; nothing when it was not found.
    std::optional<Ipv4> oldIp;
    // The address it was given, or for DHCP the one it answered from after; nothing when not
    // known.
    std::optional<Ipv4> newIp;
    bool dhcp = false;
    RowOutcome outcome = RowOutcome::NotFound;
    // For a failure: the windows' message for that result; for a refusal: why.
    std::string message;
    // For a failure: the windows' line that says which camera and why; empty when not known.
    std::string cause;
    // What the row does beside its values: an empty name, a fixed address, a wait for another
    // row's camera.
    std::vector<std::string> notes;
    // With --dry-run: each request that would be sent, passwords as ***.
    std::vector<std::string> requests;
    // SetIP ended with no answer in time or a dropped connection: the camera may have moved
    // before it could answer, which only a new probe tells.
    bool mayHaveMoved = false;
    // Of those, SetIP got no answer in time: the camera may take its new address seconds later
    // still, so it is looked for longer.
    bool answeredLate = false;
};

class ReachStep;

struct ApplySettings
{
    // How long each probe listens.
    std::chrono::milliseconds window{2000};
    int jobs = 4;
    bool dryRun = false;
    // Offered once to each request that a camera refuses with 401; nothing offers none.
    std::optional<Credentials> credentials;
    // Cameras outside their card's subnet, and cameras that share an address, are reached
    // through this step; without one their rows are refused.
    const ReachStep* reach = nullptr;
    // Set from a signal handler to the signal's number: no further row is sent, and what was
    // reached is removed.
    const std::atomic<int>* interrupted = nullptr;
};

// Find: every camera heard during one whole probe window, `window` long but never shorter
// than its three rounds take. The receive thread must run already; the list is cleared first.
std::vector<ListedCamera> FindCameras(std::chrono::milliseconds window);

// The results the plan decides before anything is sent: refused, unchanged and not found rows,
// and with `dryRun` each row's requests.
std::vector<RowResult> PlannedResults(const std::vector<SiteRow>& rows, const SitePlan& plan,
                                      bool dryRun);

// Send: a row's commands, DDNS first while the camera is still at the address it reported.
// Leaves the outcome Set, Unchanged when the camera's DDNS values were the row's already, or
// Failed with the windows' message and cause.
void SendRow(const SiteRow& row, const RowPlan& plan, const std::optional<Credentials>& credentials,
             RowResult& result);

// Before a later step is sent: a row whose new address some other camera still answers at is
// refused.
void RefuseHeldTargets(const std::vector<SiteRow>& rows, const SitePlan& plan, int step,
                       const std::vector<ListedCamera>& cameras, std::vector<RowResult>& results);

// Whether a signal came: no further row is sent.
bool Interrupted(const ApplySettings& settings);

// Probes until the row's camera answers by its MAC where the row sent it, for at most `window`
// (never shorter than the three probe rounds, and 10 s longer after a late answer), or until
// interrupted.
void WaitForArrival(const SiteRow& row, const RowPlan& plan, const ApplySettings& settings,
                    bool answeredLate);

// The rows planned through a temporary address or a pinned neighbour entry, which only systems
// with ombrin-reach can set up.
class ReachStep
{
public:
    virtual ~ReachStep() = default;

    // A row to be sent this way is refused, with the helper's reason, when the helper cannot be
    // run or would refuse its camera on this computer as it is now.
    virtual void RefuseUnreachable(const std::vector<SiteRow>& rows, const SitePlan& plan,
                                   std::vector<RowResult>& results) const = 0;

    // Reach, send, see, remove: sets up the row's way to its camera, sends the row, waits at
    // most `window` for a camera that moves to answer by its MAC at its new address (10 s
    // longer after a SetIP that got no answer in time), and takes the way away again, also
    // when anything on the way failed or `interrupted` was set.
    virtual void SendReachedRow(const SiteRow& row, const RowPlan& plan,
                                const ApplySettings& settings, RowResult& result) const = 0;
};

// The cameras heard after the rows in `sent` were sent: one probe window, as FindCameras, and
// while a row whose SetIP got no answer in time has not answered by its MAC where it was sent,
// up to 10 s longer, or until interrupted.
std::vector<ListedCamera> FindCamerasAfterSending(const std::vector<SiteRow>& rows,
                                                  const SitePlan& plan,
                                                  const std::vector<std::size_t>& sent,
                                                  const std::vector<RowResult>& results,
                                                  const ApplySettings& settings);

// Check: judges the rows in `sent` against the cameras a new probe window heard: a move is
// "moved" only when the camera answers by its MAC at its new address, and any row whose camera
// shares its address with another MAC fails.
void CheckRows(const std::vector<std::size_t>& sent, const SitePlan& plan,
               const std::vector<ListedCamera>& after, std::vector<RowResult>& results);

// Find, plan, send step by step (at most `jobs` cameras at once, and the reached ones one after
// another), check. The receive thread must run already.
std::vector<RowResult> ApplySite(const std::vector<SiteRow>& rows, const ApplySettings& settings);
