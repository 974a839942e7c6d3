/*
 * Gives a computer a temporary way to cameras it can't reach directly, for as long as one row
 * takes. RefuseUnreachable asks beforehand which planned rows could not be reached and refuses
 * them in the results. SendReachedRow then adds the way, sends the row, waits for a moved camera
 * and takes the way down again.
 */
#include "SiteReach.h"

#include "CameraReach.h"

namespace {

// Runs ombrin-reach for each reached row.
class HelperReach final : public ReachStep
{
public:
    void RefuseUnreachable(const std::vector<SiteRow>& rows, const SitePlan& plan,
                           std::vector<RowResult>& results) const override
    {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const RowPlan& planned = plan.rows[i];
            if (planned.action != PlanAction::Send || planned.reach == ReachWay::Direct) {
                continue;
            }
            // Set for every Send row, since PlanRow stores the camera before it chooses an action.
            const ListedCamera& camera = *planned.camera;
            const std::optional<std::string> whyNot = WhyNotReachable(
                camera.interfaceName, camera.ip,
                planned.reach == ReachWay::Address ? std::optional(camera.netmask) : std::nullopt,
                rows[i].mac);
            if (whyNot) {
                // The plan is const and still says Send, so the refusal shows only in the result.
                // Notes and requests go because nothing will be sent.
                results[i].outcome = RowOutcome::Refused;
                results[i].message =
                    "the camera cannot be reached from " + camera.interfaceName + ": " + *whyNot;
                results[i].notes.clear();
                results[i].requests.clear();
            }
        }
    }

    void SendReachedRow(const SiteRow& row, const RowPlan& plan, const ApplySettings& settings,
                        RowResult& result) const override
    {
        const ListedCamera& camera = *plan.camera;
        const ReachOutcome reached =
            plan.reach == ReachWay::Address
                ? AddCameraReach(camera.interfaceName, camera.ip, camera.netmask, row.mac)
                : PinCameraReach(camera.interfaceName, camera.ip, row.mac);
        // Asked before the add's own error, so that a helper stopped by the signal counts as
        // interrupted and not as failed.
        if (Interrupted(settings)) {
            result.outcome = RowOutcome::Interrupted;
        } else if (!reached.done) {
            result.outcome = RowOutcome::Failed;
            result.message =
                "cannot reach the camera from " + camera.interfaceName + ": " + reached.error;
        } else {
            SendRow(row, plan, settings.credentials, result);
            // A camera may have moved although its row was not reported as Set, so that case waits
            // too.
            if (plan.moves && (result.outcome == RowOutcome::Set || result.mayHaveMoved)) {
                WaitForArrival(row, plan, settings, result.answeredLate);
            }
        }
        // Also after a failed add: a helper ended by the signal may have added part of it.
        const ReachOutcome removed = RemoveCameraReach(camera.interfaceName, camera.ip);
        if (!removed.done) {
            result.notes.push_back("what reached the camera on " + camera.interfaceName +
                                   " could not be removed (ombrin-reach takes it away 10 minutes "
                                   "after it added it): " +
                                   removed.error);
        }
    }
};

} // namespace

const ReachStep& HelperReachStep()
{
    static const HelperReach step;
    return step;
}
