/*
 * Turns the rows of a site file and the cameras that answered into a plan, and sends nothing
 * itself. PlanSite builds a Planner, whose constructor pairs rows and cameras by MAC and has
 * PlanRow judge each pair alone; a row without a camera keeps the default NotFound. Order then
 * looks at the rows together: it refuses moves that can't work until a pass finds none, and only
 * then numbers the steps. The passes share the `after` links and the table of held addresses, and
 * a refusal in one can cause another in the next.
 */
#include "SitePlan.h"

#include "AddressRules.h"
#include "CameraText.h"

#include <algorithm>
#include <map>

namespace {

using MacAddress = std::array<std::uint8_t, 6>;

// Unknown gives an empty text, which ReadOnlyChange words as "(not known)".
std::string FlagText(std::optional<bool> flag)
{
    return flag ? (*flag ? "1" : "0") : "";
}

// The first column of the exported list whose cell differs from what the camera reports.
std::optional<std::string> ReadOnlyChange(const SiteRow& row, const ListedCamera& camera)
{
    // A cell of 8080 for a camera on port 80 gives "http_port 8080 is not the camera's 80: no
    // command changes it".
    const auto differs = [](const std::string& column, const std::string& cell,
                            const std::string& reported) -> std::optional<std::string> {
        return column + " " + cell + " is not the camera's " +
               (reported.empty() ? "(not known)" : reported) + ": no command changes it";
    };
    if (row.httpPort && *row.httpPort != camera.httpPort) {
        return differs("http_port", std::to_string(*row.httpPort), std::to_string(camera.httpPort));
    }
    if (row.interfaceName && *row.interfaceName != camera.interfaceName) {
        return differs("interface", *row.interfaceName, camera.interfaceName);
    }
    // Compared as texts because the camera's flag may be unknown: a cell of 1 against "" is a
    // difference, so the row is refused.
    if (row.sameSubnet && FlagText(row.sameSubnet) != FlagText(camera.sameSubnet)) {
        return differs("same_subnet", FlagText(row.sameSubnet), FlagText(camera.sameSubnet));
    }
    if (row.addressConflict && *row.addressConflict != camera.addressConflict) {
        return differs("address_conflict", FlagText(row.addressConflict),
                       FlagText(camera.addressConflict));
    }
    return std::nullopt;
}

// How the camera can be reached from its card, or nothing when it cannot be reached at all.
std::optional<ReachWay> WayTo(const ListedCamera& camera)
{
    // An unknown flag is not equal to false, so it passes on to the conflict test. Without a
    // conflict such a camera is reached directly.
    if (camera.sameSubnet == false) {
        return ReachWay::Address;
    }
    if (!camera.addressConflict) {
        return ReachWay::Direct;
    }
    // A pin needs the card the camera answered on.
    return camera.sameSubnet ? std::optional(ReachWay::Pin) : std::nullopt;
}

// Compares the row with its camera: what SetIP and SetDDNS would carry, whether anything
// changes, whether the addresses can work, and how the camera is reached.
RowPlan PlanRow(const SiteRow& row, const ListedCamera& camera, bool reach)
{
    RowPlan plan;
    plan.camera = camera;
    // Refused until proven otherwise: each early return below needs to set only its reason, and
    // the other outcomes set the action themselves.
    plan.action = PlanAction::Refused;
    const std::optional<ReachWay> way = WayTo(camera);
    if (!way) {
        // A command to the shared address may reach the other camera.
        plan.reason = "another camera reports the same address and its card is not known; "
                      "connect the cameras one at a time";
        return plan;
    }
    // Tested before the comparison of values, so without `reach` a camera with a shared address is
    // refused even when its row changes nothing.
    if (camera.addressConflict && !reach) {
        plan.reason = "another camera reports the same address; give --reach to set them up one "
                      "after another by MAC, or connect the cameras one at a time";
        return plan;
    }
    if (const auto change = ReadOnlyChange(row, camera)) {
        plan.reason = *change;
        return plan;
    }
    // SetIP carries all these values together, so cells that are not there are filled from the
    // camera. Without a dhcp cell a fixed address is sent, which fixesAddress records.
    plan.dhcp = row.dhcp.value_or(false);
    plan.ip = row.ip.value_or(camera.ip);
    plan.netmask = row.netmask.value_or(camera.netmask);
    plan.gateway = row.gateway.value_or(camera.gateway);
    // The name and DHCP cannot be read from the camera: a cell for either is a change.
    plan.setIp = row.name || row.dhcp || plan.ip != camera.ip || plan.netmask != camera.netmask ||
                 plan.gateway != camera.gateway;
    plan.ddns = row.ChangesDdns();
    if (!plan.setIp && !plan.ddns) {
        plan.action = PlanAction::Unchanged;
        return plan;
    }
    // With DHCP the fixed addresses are not checked, and neither are those of a row that changes
    // DDNS alone.
    if (plan.setIp && !plan.dhcp) {
        if (const auto problem = CheckNetworkAddresses(plan.ip, plan.netmask, plan.gateway)) {
            plan.reason = problem->message;
            return plan;
        }
    }
    // Only a new IP address or DHCP counts as a move. A row that changes just the netmask is sent
    // but never waits for another row.
    plan.moves = plan.setIp && (plan.dhcp || plan.ip != camera.ip);
    plan.emptiesName = plan.setIp && row.name.value_or("").empty();
    plan.fixesAddress = plan.setIp && !row.dhcp;
    // Comes after the Unchanged test, so a camera outside the subnet that needs nothing is not
    // refused for want of `reach`.
    if (*way == ReachWay::Address && !reach) {
        plan.reason = "the camera answered from outside the subnet of " + camera.interfaceName +
                      "; give --reach to reach it through a temporary address";
        return plan;
    }
    plan.reach = *way;
    plan.action = PlanAction::Send;
    return plan;
}

std::string LinesText(const std::vector<SiteRow>& rows, const std::vector<std::size_t>& cycle)
{
    std::string text;
    for (std::size_t k = 0; k < cycle.size(); ++k) {
        text += (k == 0                  ? ""
                 : k + 1 == cycle.size() ? " and "
                                         : ", ") +
                std::to_string(rows[cycle[k]].line);
    }
    return text;
}

// Keeps plan.rows parallel to `rows`, so one index serves both.
class Planner
{
public:
    Planner(const std::vector<SiteRow>& rows_, const std::vector<ListedCamera>& cameras, bool reach)
        : rows(rows_)
    {
        // Cameras without a row are entered too: they stay where they are and block a move onto
        // their address.
        for (const ListedCamera& camera : cameras) {
            holders.emplace(camera.ip, camera.mac);
        }
        plan.rows.resize(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto camera = std::ranges::find(cameras, rows[i].mac, &ListedCamera::mac);
            if (camera != cameras.end()) {
                plan.rows[i] = PlanRow(rows[i], *camera, reach);
            }
        }
    }

    // The cycle search runs only when the first pass refused nothing, so it follows links that are
    // up to date. The loop ends because every repeat has turned at least one Send row into
    // Refused.
    SitePlan Order()
    {
        // Each refusal leaves one more camera where it is, which may refuse a move onto it.
        while (RefuseMovesOntoStayers() || RefuseCycles()) {
        }
        plan.steps = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (plan.rows[i].action == PlanAction::Send) {
                plan.rows[i].step = Step(i);
                plan.steps = std::max(plan.steps, plan.rows[i].step + 1);
            }
        }
        return plan;
    }

private:
    bool Moving(std::size_t i) const
    {
        return plan.rows[i].action == PlanAction::Send && plan.rows[i].moves;
    }

    // Nothing means that the camera stays: it has no row, or its row is not sent or doesn't move
    // it.
    std::optional<std::size_t> MovingRowOf(const MacAddress& mac) const
    {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].mac == mac && Moving(i)) {
                return i;
            }
        }
        return std::nullopt;
    }

    // Sets `after` for every move onto a held address; refuses a move onto a camera that stays.
    bool RefuseMovesOntoStayers()
    {
        bool refused = false;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            RowPlan& row = plan.rows[i];
            // Links are rebuilt on each pass, since a row refused in the last one no longer leaves
            // its address.
            row.after.reset();
            // The address a DHCP row will get is not known here, so it waits for no holder. Its
            // own old address still counts as being left, so another row may move onto it.
            if (!Moving(i) || row.dhcp) {
                continue;
            }
            const auto [first, last] = holders.equal_range(row.ip);
            for (auto holder = first; holder != last; ++holder) {
                if (holder->second == rows[i].mac) {
                    continue;
                }
                const auto holderRow = MovingRowOf(holder->second);
                if (!holderRow) {
                    row.action = PlanAction::Refused;
                    row.reason = "camera " + MacText(holder->second) + " answers at " +
                                 DottedText(row.ip) + " and stays there";
                    refused = true;
                    break;
                }
                row.after = holderRow;
            }
        }
        return refused;
    }

    // Refuses every row of a cycle of moves, such as a swap: none of them can go first.
    bool RefuseCycles()
    {
        for (std::size_t start = 0; start < rows.size(); ++start) {
            std::vector<std::size_t> chain;
            std::optional<std::size_t> at = start;
            // Stops at a row that waits for none, at one that doesn't move, or at one already in
            // the chain. Only the last means a cycle.
            while (at && Moving(*at) && std::ranges::find(chain, *at) == chain.end()) {
                chain.push_back(*at);
                at = plan.rows[*at].after;
            }
            if (!at || !Moving(*at)) {
                continue;
            }
            // The start may only lead into the cycle: the walk 0, 1, 2, 1 gives the cycle 1, 2.
            // Row 0 is left to the next pass, which refuses it because camera 1 now stays.
            std::vector<std::size_t> cycle(std::ranges::find(chain, *at), chain.end());
            std::ranges::sort(cycle);
            const std::string reason = "the moves of lines " + LinesText(rows, cycle) +
                                       " go round in a cycle: no camera can leave first; give "
                                       "one of them a free address in a run of its own";
            for (const std::size_t i : cycle) {
                plan.rows[i].action = PlanAction::Refused;
                plan.rows[i].reason = reason;
            }
            // One cycle at a time, so that the moves onto its cameras are judged again before the
            // search goes on.
            return true;
        }
        return false;
    }

    // The recursion ends only because Order has refused all cycles first. If A waits for B and B
    // for C, then C gets step 0, B 1 and A 2, and the plan has 3 steps.
    int Step(std::size_t i) const
    {
        const auto& after = plan.rows[i].after;
        return after ? Step(*after) + 1 : 0;
    }

    // Held by reference, so the caller's rows must outlive the planner.
    const std::vector<SiteRow>& rows;
    std::multimap<Ipv4, MacAddress> holders;
    SitePlan plan;
};

} // namespace

SitePlan PlanSite(const std::vector<SiteRow>& rows, const std::vector<ListedCamera>& cameras,
                  bool reach)
{
    return Planner(rows, cameras, reach).Order();
}
