/*
 * Brings cameras to the settings in a site's rows: probe the network, plan, send, probe again,
 * then judge the rows by where their cameras answer. ApplySite drives this. The rows, plan.rows
 * and the results are parallel lists, so one index names the same row in all three, and `sent`
 * holds such indexes. Rows go out in steps, because a target address may first have to be left by
 * another camera. Worker threads send a step's direct rows, each row writing only its own result.
 * The camera list is shared state, cleared before each listening window.
 */
#include "SiteApply.h"

#include "CameraText.h"
#include "CommandMessages.h"
#include "DdnsCommands.h"
#include "FailureSentence.h"
#include "NetworkCommands.h"
#include "PercentEncoding.h"
#include "Probe.h"
#include "RequestJob.h"
#include "Secrets.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// The request job's block size, as the windows that send these commands use.
constexpr int kRequestBlockSize = 512;
// How often the list is looked at while a probe listens.
constexpr std::chrono::milliseconds kPollInterval{20};
// While a probe window lasts, cameras that are still taking their new address are probed again.
constexpr std::chrono::milliseconds kReprobeInterval{1000};
// The shortest probe window: the three rounds go out at 0, 250 and 750 ms, and the answers to
// the last one need a moment too.
constexpr std::chrono::milliseconds kThreeRounds{1000};
// A camera whose SetIP got no answer in time may take its new address seconds later still.
constexpr std::chrono::milliseconds kLateAnswerWindow{10000};

// Offers the given credentials to the first request for them; a camera that asks again has
// refused them.
class GivenCredentials : public CredentialsPrompt
{
public:
    explicit GivenCredentials(const std::optional<Credentials>& credentials_)
        : credentials(credentials_)
    {}
    ~GivenCredentials() override
    {
        if (credentials) {
            WipeCredentials(*credentials);
        }
    }
    GivenCredentials(const GivenCredentials&) = delete;
    GivenCredentials& operator=(const GivenCredentials&) = delete;

    std::optional<Credentials> Ask(const std::string&, const std::string&, bool) override
    {
        // The exchange empties the member, so a second call returns nullopt. One object therefore
        // serves one request job, and SendRow makes a new one for each.
        return std::exchange(credentials, std::nullopt);
    }

private:
    std::optional<Credentials> credentials;
};

std::string BaseUrl(const RowPlan& plan)
{
    return DeviceBaseUrl(plan.camera->ip, plan.camera->httpPort);
}

std::string SetIpUrl(const SiteRow& row, const RowPlan& plan)
{
    // SetIP carries the name together with the address, so a row without a name sends an empty
    // one.
    return BuildWlanSetIpUrl(BaseUrl(plan), plan.dhcp, row.name.value_or(""), plan.ip, plan.netmask,
                             plan.gateway);
}

// The row's DDNS cells over `ddns`.
DdnsSettings WithRowDdns(const SiteRow& row, DdnsSettings ddns)
{
    // A missing cell keeps what `ddns` came with: the camera's own settings in SendRow, the marker
    // for kept values in DryRunRequests. A cell that is present but empty does overwrite.
    if (row.ddnsEnable) {
        ddns.enable = *row.ddnsEnable ? 1 : 0;
    }
    const auto put = [](const std::optional<std::string>& cell, std::string& value) {
        if (cell) {
            value = *cell;
        }
    };
    put(row.ddnsUser, ddns.user);
    put(row.ddnsPass, ddns.pass);
    put(row.ddnsDomain, ddns.domainName);
    put(row.ddnsProxy, ddns.proxy);
    put(row.ddnsProxyUser, ddns.proxyUser);
    put(row.ddnsProxyPass, ddns.proxyPass);
    return ddns;
}

std::string Trimmed(std::string_view message)
{
    while (message.ends_with(' ')) {
        message.remove_suffix(1);
    }
    return std::string(message);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search goes on after the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty, or the loop would match forever.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The requests of a row as --dry-run shows them: a value the camera keeps reads "(kept)", and
// every password "***".
std::vector<std::string> DryRunRequests(const SiteRow& row, const RowPlan& plan)
{
    std::vector<std::string> requests;
    const std::string baseUrl = BaseUrl(plan);
    if (plan.ddns) {
        requests.push_back("GET " + BuildGetDdnsUrl(baseUrl));
        // Stand-ins that no text of a file holds, replaced once the URL is built.
        const std::string kept = "\x01";
        const std::string hidden = "\x02";
        DdnsSettings shown{0, kept, kept, kept, kept, kept, kept, {}};
        shown = WithRowDdns(row, shown);
        // A password that differs from the marker came from the row and is hidden, even when it is
        // empty; one that still equals it is the camera's and will read "(kept)".
        for (std::string* secret : {&shown.pass, &shown.proxyPass}) {
            if (*secret != kept) {
                *secret = hidden;
            }
        }
        std::string url = BuildSetDdnsUrl(baseUrl, shown);
        // The enable flag is a number and cannot hold the marker, so without a cell it stays 0 and
        // its text is exchanged in the finished URL instead.
        if (!row.ddnsEnable) {
            ReplaceAll(url, "?Enable=false&", "?Enable=" + PercentEncode(kept) + "&");
        }
        // The URL holds the markers percent-encoded, so it is the encoded form that is searched
        // for. Replacing after the build keeps the brackets and asterisks from being encoded
        // themselves.
        ReplaceAll(url, PercentEncode(kept), "(kept)");
        ReplaceAll(url, PercentEncode(hidden), "***");
        requests.push_back("GET " + url);
    }
    if (plan.setIp) {
        requests.push_back("GET " + SetIpUrl(row, plan));
    }
    return requests;
}

std::vector<std::string> Notes(const std::vector<SiteRow>& rows, const RowPlan& plan)
{
    std::vector<std::string> notes;
    if (plan.emptiesName) {
        notes.emplace_back("the name is set to empty");
    }
    if (plan.fixesAddress) {
        notes.emplace_back("the address is made fixed");
    }
    const std::string card = plan.camera->interfaceName;
    if (plan.reach == ReachWay::Address) {
        Ipv4 network{};
        int prefix = 0;
        for (std::size_t k = 0; k < network.size(); ++k) {
            network[k] = plan.camera->ip[k] & plan.camera->netmask[k];
            prefix += std::popcount(plan.camera->netmask[k]);
        }
        notes.push_back("reached through a temporary address in " + DottedText(network) + "/" +
                        std::to_string(prefix) + " on " + card + ", removed after");
    } else if (plan.reach == ReachWay::Pin) {
        notes.push_back("reached by its MAC through a neighbour entry on " + card +
                        ", removed after");
    }
    // `after` is an index into the rows; the note gives that row's line in the file, which is what
    // the user can look up.
    if (plan.after) {
        notes.push_back("sent once the camera of line " + std::to_string(rows[*plan.after].line) +
                        " has left " + DottedText(plan.ip));
    }
    return notes;
}

void Fail(RowResult& result, std::string_view message, const std::string& url,
          const FailureCause& cause)
{
    result.outcome = RowOutcome::Failed;
    result.message = Trimmed(message);
    result.cause = FailureSentence(url, cause);
}

// Whether the camera answered nothing, or dropped the connection, which it does as it moves.
bool MayHaveMoved(const FailureCause& cause)
{
    return cause.kind == FailureCause::NoAnswer || cause.kind == FailureCause::BadReply;
}

// Sends the rows of one step, at most `jobs` at once.
void SendStep(const std::vector<SiteRow>& rows, const SitePlan& plan,
              const std::vector<std::size_t>& indexes, const ApplySettings& settings,
              std::vector<RowResult>& results)
{
    // Workers claim rows through this counter. Each fetch gives a different position, so no two
    // threads write the same result, and a slow camera holds up only its own worker.
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t n = next++; n < indexes.size(); n = next++) {
            const std::size_t i = indexes[n];
            SendRow(rows[i], plan.rows[i], settings.credentials, results[i]);
        }
    };
    std::vector<std::thread> workers;
    // No more threads than rows: 4 jobs and 2 rows start 2. An empty list starts none and returns
    // at once. `jobs` must be at least 1, since with 0 nothing would be sent.
    const std::size_t count =
        std::min<std::size_t>(static_cast<std::size_t>(settings.jobs), indexes.size());
    for (std::size_t w = 0; w < count; ++w) {
        workers.emplace_back(worker);
    }
    // The workers use this function's locals by reference, so it must not return before they are
    // done; destroying a thread that was not joined would also end the process.
    for (std::thread& w : workers) {
        w.join();
    }
}

// The camera with this MAC, or null. The pointer leads into `cameras`, so the caller must keep
// that list alive and unchanged while using it.
const ListedCamera* Seen(const std::vector<ListedCamera>& cameras,
                         const std::array<std::uint8_t, 6>& mac)
{
    const auto seen = std::ranges::find(cameras, mac, &ListedCamera::mac);
    return seen == cameras.end() ? nullptr : &*seen;
}

// Whether a camera the row moves answers where the row sent it.
bool Arrived(const RowPlan& plan, const ListedCamera& seen)
{
    // A DHCP row does not know its new address in advance, so any address other than the old one
    // counts. If DHCP hands out the same address again, the camera does not count as arrived.
    return plan.dhcp ? seen.ip != plan.camera->ip : seen.ip == plan.ip;
}

// A camera other than `mac` that answers at `ip`, or null. The MAC test keeps a camera from being
// taken for its own rival.
const ListedCamera* OtherAt(const std::vector<ListedCamera>& cameras, const Ipv4& ip,
                            const std::array<std::uint8_t, 6>& mac)
{
    const auto other = std::ranges::find_if(
        cameras, [&](const ListedCamera& camera) { return camera.ip == ip && camera.mac != mac; });
    return other == cameras.end() ? nullptr : &*other;
}

} // namespace

bool Interrupted(const ApplySettings& settings)
{
    // Without a flag to watch, a run counts as not interrupted.
    return settings.interrupted != nullptr && settings.interrupted->load() != 0;
}

// Listens until the row's camera answers at its new place, the time is up or the run is
// interrupted. It does not tell which; the result is left for CheckRows to settle from a later
// probe.
void WaitForArrival(const SiteRow& row, const RowPlan& plan, const ApplySettings& settings,
                    bool answeredLate)
{
    // Entries from before the move would still show the old address, so the list starts empty.
    ClearCameraList();
    const auto start = Clock::now();
    // A window of 500 ms is raised to 1000; one of 2000 ms stays, and becomes 12000 when the
    // answer was late.
    const auto length = std::max(settings.window, kThreeRounds) +
                        (answeredLate ? kLateAnswerWindow : std::chrono::milliseconds(0));
    for (auto nextProbe = start; Clock::now() - start < length && !Interrupted(settings);) {
        if (Clock::now() >= nextProbe) {
            StartProbeRounds();
            // Counted from the planned time and not from now, so the polling delay does not add up
            // from probe to probe.
            nextProbe += kReprobeInterval;
        }
        std::this_thread::sleep_for(kPollInterval);
        const std::vector<ListedCamera> cameras = ListedCameras();
        const ListedCamera* seen = Seen(cameras, row.mac);
        if (seen != nullptr && Arrived(plan, *seen)) {
            return;
        }
    }
}

// Listens for the whole window, because how many cameras will answer is not known and there is
// nothing to stop early for. A 2000 ms window starts probe rounds at about 0 and 1000 ms.
std::vector<ListedCamera> FindCameras(std::chrono::milliseconds window)
{
    ClearCameraList();
    const auto start = Clock::now();
    const auto length = std::max(window, kThreeRounds);
    for (auto nextProbe = start; Clock::now() - start < length;) {
        if (Clock::now() >= nextProbe) {
            StartProbeRounds();
            nextProbe += kReprobeInterval;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return ListedCameras();
}

std::vector<RowResult> PlannedResults(const std::vector<SiteRow>& rows, const SitePlan& plan,
                                      bool dryRun)
{
    // One result per row, in the order of the rows; the later stages rely on that to use one index
    // for both.
    std::vector<RowResult> results(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowPlan& planned = plan.rows[i];
        RowResult& result = results[i];
        result.line = rows[i].line;
        result.mac = rows[i].mac;
        result.dhcp = rows[i].dhcp.value_or(false);
        // With no camera there is no old address to report and nothing to send, so the result
        // keeps its initial outcome.
        if (!planned.camera) {
            continue;
        }
        result.oldIp = planned.camera->ip;
        if (!result.dhcp) {
            // A fixed row without an address stays where its camera is. A DHCP row gets its new
            // address only in CheckRows, once the camera has been seen.
            result.newIp = rows[i].ip.value_or(planned.camera->ip);
        }
        switch (planned.action) {
        case PlanAction::Refused:
            result.outcome = RowOutcome::Refused;
            result.message = planned.reason;
            break;
        case PlanAction::Unchanged:
            result.outcome = RowOutcome::Unchanged;
            break;
        case PlanAction::Send:
            // Outside a dry run the outcome is left open here, for sending, a refusal or an
            // interruption to fill in.
            result.notes = Notes(rows, planned);
            if (dryRun) {
                result.outcome = RowOutcome::NotSent;
                result.requests = DryRunRequests(rows[i], planned);
            }
            break;
        case PlanAction::NotFound:
            break;
        }
    }
    return results;
}

// Sends the DDNS settings first and SetIP last: both use the camera's old address, which may stop
// answering once SetIP takes effect. The first failure ends the row, so a failed DDNS request
// leaves the address alone.
void SendRow(const SiteRow& row, const RowPlan& plan, const std::optional<Credentials>& credentials,
             RowResult& result)
{
    const std::string baseUrl = BaseUrl(plan);
    bool sent = false;
    if (plan.ddns) {
        GivenCredentials prompt(credentials);
        RequestJob job(kRequestBlockSize, prompt);
        const std::string getUrl = BuildGetDdnsUrl(baseUrl);
        if (!job.SendCommand(getUrl)) {
            Fail(result, kGetDdnsFailedMessage, getUrl, job.lastFailure);
            return;
        }
        // The camera's current settings are the base, so cells the row leaves out are sent back as
        // they were read.
        DdnsSettings ddns;
        ParseDdnsReply(job.responseBody, ddns);
        const std::string current = BuildSetDdnsUrl(baseUrl, ddns);
        const std::string wanted = BuildSetDdnsUrl(baseUrl, WithRowDdns(row, ddns));
        // Both URLs come from the same builder, so equal text means the request would change
        // nothing, and it is left out.
        if (wanted != current) {
            GivenCredentials setPrompt(credentials);
            RequestJob set(kRequestBlockSize, setPrompt);
            if (!set.SendCommand(wanted)) {
                Fail(result, SaveSettingMessage(false), wanted, set.lastFailure);
                return;
            }
            sent = true;
        }
    }
    if (plan.setIp) {
        GivenCredentials prompt(credentials);
        RequestJob job(kRequestBlockSize, prompt);
        const std::string url = SetIpUrl(row, plan);
        if (!job.SendCommand(url)) {
            Fail(result, SaveSettingMessage(false), url, job.lastFailure);
            // A camera that moves may drop the connection before it replies, so this failure is
            // provisional: CheckRows turns it into Moved if the camera arrived. Only silence, not
            // a bad reply, also earns the longer wait.
            result.mayHaveMoved = plan.moves && MayHaveMoved(job.lastFailure);
            result.answeredLate =
                result.mayHaveMoved && job.lastFailure.kind == FailureCause::NoAnswer;
            return;
        }
        sent = true;
    }
    // A row whose DDNS settings already matched and that needs no SetIP ends as Unchanged,
    // although the camera was asked.
    result.outcome = sent ? RowOutcome::Set : RowOutcome::Unchanged;
}

std::vector<ListedCamera> FindCamerasAfterSending(const std::vector<SiteRow>& rows,
                                                  const SitePlan& plan,
                                                  const std::vector<std::size_t>& sent,
                                                  const std::vector<RowResult>& results,
                                                  const ApplySettings& settings)
{
    // Rows whose SetIP got no answer in time; only they can stretch the listening beyond the
    // normal window.
    std::vector<std::size_t> late;
    std::ranges::copy_if(sent, std::back_inserter(late),
                         [&](std::size_t i) { return results[i].answeredLate; });
    // Whether it moved is the probe's to say, whatever the reply said or did not say.
    const auto allArrived = [&] {
        const std::vector<ListedCamera> cameras = ListedCameras();
        return std::ranges::all_of(late, [&](std::size_t i) {
            const ListedCamera* seen = Seen(cameras, rows[i].mac);
            return seen != nullptr && Arrived(plan.rows[i], *seen);
        });
    };
    ClearCameraList();
    const auto start = Clock::now();
    const auto window = std::max(settings.window, kThreeRounds);
    const auto longest = late.empty() ? window : window + kLateAnswerWindow;
    for (auto nextProbe = start;;) {
        const auto elapsed = Clock::now() - start;
        // The normal window runs in full, even when interrupted, so that what was sent can still
        // be checked. With late rows and a 2000 ms window, listening goes on to 12000 ms at most,
        // ending earlier once all of them have arrived or the run is interrupted.
        if (elapsed >= longest ||
            (elapsed >= window && (late.empty() || Interrupted(settings) || allArrived()))) {
            break;
        }
        if (Clock::now() >= nextProbe) {
            StartProbeRounds();
            nextProbe += kReprobeInterval;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return ListedCameras();
}

// Refuses the rows of `step` whose fixed target address another camera still holds, since sending
// them would put two cameras on one address. ApplySite then skips what is refused here.
void RefuseHeldTargets(const std::vector<SiteRow>& rows, const SitePlan& plan, int step,
                       const std::vector<ListedCamera>& cameras, std::vector<RowResult>& results)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowPlan& planned = plan.rows[i];
        // DHCP rows have no target to compare, and rows that stay in place need no address freed.
        if (planned.action != PlanAction::Send || planned.step != step || !planned.moves ||
            planned.dhcp) {
            continue;
        }
        if (const ListedCamera* holder = OtherAt(cameras, planned.ip, rows[i].mac)) {
            results[i].outcome = RowOutcome::Refused;
            results[i].message =
                "camera " + MacText(holder->mac) + " still answers at " + DottedText(planned.ip);
        }
    }
}

// Settles the outcome of the sent rows from where their cameras answer now, which outranks what
// the replies said.
void CheckRows(const std::vector<std::size_t>& sent, const SitePlan& plan,
               const std::vector<ListedCamera>& after, std::vector<RowResult>& results)
{
    for (const std::size_t i : sent) {
        RowResult& result = results[i];
        const RowPlan& planned = plan.rows[i];
        const bool taken = result.outcome == RowOutcome::Set;
        // Rows that were unchanged, or failed without a chance of having moved, already have their
        // final outcome.
        if (!taken && !result.mayHaveMoved) {
            continue;
        }
        const ListedCamera* seen = Seen(after, result.mac);
        if (planned.moves) {
            if (seen && Arrived(planned, *seen)) {
                // This also overturns a failure: a camera that gave no answer but is seen at its
                // new address has moved, so the error text goes.
                result.outcome = RowOutcome::Moved;
                result.newIp = seen->ip;
                result.message.clear();
                result.cause.clear();
            } else if (taken) {
                // The request was accepted but the camera was not seen arriving. With DHCP its
                // address is unknown; with a fixed address it is known but unconfirmed. A row that
                // had failed keeps its failure and message.
                result.outcome = planned.dhcp ? RowOutcome::AddressNotKnown : RowOutcome::NotSeen;
            }
        }
        // A camera that shared its address before and stays there is no fault of the row.
        if (result.outcome == RowOutcome::Failed || !seen ||
            (!planned.moves && planned.camera->addressConflict)) {
            continue;
        }
        // Reaching the address is not enough if a second camera answers there too; even a row just
        // marked Moved becomes Failed.
        if (const ListedCamera* other = OtherAt(after, seen->ip, result.mac)) {
            result.outcome = RowOutcome::Failed;
            result.message =
                "camera " + MacText(other->mac) + " answers at " + DottedText(seen->ip) + " too";
            result.cause.clear();
        }
    }
}

std::vector<RowResult> ApplySite(const std::vector<SiteRow>& rows, const ApplySettings& settings)
{
    // The plan is told whether a reach step exists, and only then does it plan rows that are not
    // sent directly.
    const SitePlan plan = PlanSite(rows, FindCameras(settings.window), settings.reach != nullptr);
    std::vector<RowResult> results = PlannedResults(rows, plan, settings.dryRun);
    if (settings.reach != nullptr) {
        // Comes before the dry-run return, so that a dry run shows these refusals as well.
        settings.reach->RefuseUnreachable(rows, plan, results);
    }
    if (settings.dryRun) {
        return results;
    }
    std::vector<std::size_t> sent;
    for (int step = 0; step < plan.steps; ++step) {
        // The first step relies on the probe the plan was made from. Later steps wait on cameras
        // that earlier ones moved, so the network is looked at again before their targets are
        // used.
        if (step > 0 && !Interrupted(settings)) {
            RefuseHeldTargets(rows, plan, step, FindCameras(settings.window), results);
        }
        std::vector<std::size_t> direct;
        std::vector<std::size_t> reached;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (plan.rows[i].action != PlanAction::Send || plan.rows[i].step != step ||
                results[i].outcome == RowOutcome::Refused) {
                continue;
            }
            // An interruption does not leave the loops: the remaining rows of this and later steps
            // still pass here, so each is reported as interrupted.
            if (Interrupted(settings)) {
                results[i].outcome = RowOutcome::Interrupted;
            } else {
                (plan.rows[i].reach == ReachWay::Direct ? direct : reached).push_back(i);
            }
        }
        // Direct rows go out in parallel and are finished before the first reached row starts.
        // Once begun, this batch is not cut short by an interruption.
        SendStep(rows, plan, direct, settings, results);
        sent.insert(sent.end(), direct.begin(), direct.end());
        // Cameras that share an address are pinned on one card by one entry, so the reached
        // rows go one after another.
        for (const std::size_t i : reached) {
            // Asked again for each row, because the rows before it may have taken a while.
            if (Interrupted(settings)) {
                results[i].outcome = RowOutcome::Interrupted;
                continue;
            }
            // Only a reach step plans rows that are reached.
            settings.reach->SendReachedRow(rows[i], plan.rows[i], settings, results[i]);
            sent.push_back(i);
        }
    }
    // One probe at the end serves the rows of all steps; when nothing was sent, there is nothing
    // to wait for.
    if (!sent.empty()) {
        CheckRows(sent, plan, FindCamerasAfterSending(rows, plan, sent, results, settings),
                  results);
    }
    return results;
}
