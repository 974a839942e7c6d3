#include "SiteApply.h"

#include "CameraExport.h"
#include "CameraText.h"
#include "CommandMessages.h"
#include "DdnsCommands.h"
#include "NetworkCommands.h"
#include "PercentEncoding.h"
#include "Probe.h"
#include "RequestJob.h"
#include "Secrets.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;
using MacAddress = std::array<std::uint8_t, 6>;

// The request job's block size, as the windows that send these commands use.
constexpr int kRequestBlockSize = 512;
// How often the list is looked at while a probe listens.
constexpr std::chrono::milliseconds kPollInterval{20};
// While the check listens, cameras that are still taking their new address are probed again.
constexpr std::chrono::milliseconds kReprobeInterval{1000};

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
        return std::exchange(credentials, std::nullopt);
    }

private:
    std::optional<Credentials> credentials;
};

// One command through a request job of its own, judged by the windows' outcome rule.
bool Send(const std::string& url, const std::optional<Credentials>& credentials)
{
    GivenCredentials prompt(credentials);
    RequestJob job(kRequestBlockSize, prompt);
    return job.SendCommand(url);
}

// The cameras by MAC as the list holds them once `done` says so or the window has passed.
template <typename Done>
std::map<MacAddress, ListedCamera> Listen(std::chrono::milliseconds window, bool probe, Done done)
{
    const auto start = Clock::now();
    auto nextProbe = start + (probe ? std::chrono::milliseconds(0) : kReprobeInterval);
    std::map<MacAddress, ListedCamera> cameras;
    for (;;) {
        if (Clock::now() >= nextProbe) {
            StartProbeRounds();
            nextProbe += kReprobeInterval;
        }
        std::this_thread::sleep_for(kPollInterval);
        cameras.clear();
        for (const ListedCamera& camera : ListedCameras()) {
            cameras.emplace(camera.mac, camera);
        }
        if (done(cameras) || Clock::now() - start >= window) {
            return cameras;
        }
    }
}

Ipv4 TargetIp(const SiteRow& row, const ListedCamera& camera)
{
    return row.ip.value_or(camera.ip);
}

bool WantsMove(const SiteRow& row, const ListedCamera& camera)
{
    return row.ChangesNetwork() && ((row.dhcp && *row.dhcp) || TargetIp(row, camera) != camera.ip);
}

std::string SetIpUrl(const SiteRow& row, const ListedCamera& camera)
{
    return BuildWlanSetIpUrl(DeviceBaseUrl(camera.ip, camera.httpPort), row.dhcp.value_or(false),
                             row.name.value_or(""), TargetIp(row, camera),
                             row.netmask.value_or(camera.netmask),
                             row.gateway.value_or(camera.gateway));
}

// The row's DDNS cells over `ddns`.
DdnsSettings WithRowDdns(const SiteRow& row, DdnsSettings ddns)
{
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
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The requests of a row as --dry-run shows them: a value the camera keeps reads "(kept)", and
// every password "***".
std::vector<std::string> DryRunRequests(const SiteRow& row, const ListedCamera& camera)
{
    std::vector<std::string> requests;
    const std::string baseUrl = DeviceBaseUrl(camera.ip, camera.httpPort);
    if (row.ChangesDdns()) {
        requests.push_back("GET " + BuildGetDdnsUrl(baseUrl));
        // Stand-ins that no text of a file holds, replaced once the URL is built.
        const std::string kept = "\x01";
        const std::string hidden = "\x02";
        DdnsSettings shown{0, kept, kept, kept, kept, kept, kept, {}};
        shown = WithRowDdns(row, shown);
        for (std::string* secret : {&shown.pass, &shown.proxyPass}) {
            if (*secret != kept) {
                *secret = hidden;
            }
        }
        std::string url = BuildSetDdnsUrl(baseUrl, shown);
        if (!row.ddnsEnable) {
            ReplaceAll(url, "?Enable=false&", "?Enable=" + PercentEncode(kept) + "&");
        }
        ReplaceAll(url, PercentEncode(kept), "(kept)");
        ReplaceAll(url, PercentEncode(hidden), "***");
        requests.push_back("GET " + url);
    }
    if (row.ChangesNetwork()) {
        requests.push_back("GET " + SetIpUrl(row, camera));
    }
    return requests;
}

// Sends a row's commands: DDNS first, while the camera is still at the address it reported.
// Leaves the outcome Failed with the windows' message, or Set when every command was taken.
void SendRow(const SiteRow& row, const ListedCamera& camera,
             const std::optional<Credentials>& credentials, RowResult& result)
{
    const std::string baseUrl = DeviceBaseUrl(camera.ip, camera.httpPort);
    if (row.ChangesDdns()) {
        GivenCredentials prompt(credentials);
        RequestJob job(kRequestBlockSize, prompt);
        if (!job.SendCommand(BuildGetDdnsUrl(baseUrl))) {
            result.outcome = RowOutcome::Failed;
            result.message = Trimmed(kGetDdnsFailedMessage);
            return;
        }
        DdnsSettings ddns;
        ParseDdnsReply(job.responseBody, ddns);
        if (!Send(BuildSetDdnsUrl(baseUrl, WithRowDdns(row, ddns)), credentials)) {
            result.outcome = RowOutcome::Failed;
            result.message = Trimmed(SaveSettingMessage(false));
            return;
        }
    }
    if (row.ChangesNetwork() && !Send(SetIpUrl(row, camera), credentials)) {
        result.outcome = RowOutcome::Failed;
        result.message = Trimmed(SaveSettingMessage(false));
        return;
    }
    result.outcome = RowOutcome::Set;
}

} // namespace

std::vector<RowResult> ApplySite(const std::vector<SiteRow>& rows, const ApplySettings& settings)
{
    std::vector<RowResult> results(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        results[i].line = rows[i].line;
        results[i].mac = rows[i].mac;
        results[i].dhcp = rows[i].dhcp.value_or(false);
    }

    // Found: every camera of the file answered, or the window has passed. The receive thread's
    // own first rounds are under way; later ones follow every second.
    const std::map<MacAddress, ListedCamera> before =
        Listen(settings.window, false, [&rows](const std::map<MacAddress, ListedCamera>& cameras) {
            return std::ranges::all_of(
                rows, [&cameras](const SiteRow& row) { return cameras.contains(row.mac); });
        });

    // Where each camera will stand once the file's moves are made: a move onto one of these
    // would start an address conflict.
    std::map<Ipv4, MacAddress> staying;
    for (const auto& [mac, camera] : before) {
        const auto row = std::ranges::find(rows, mac, &SiteRow::mac);
        if (row == rows.end() || !WantsMove(*row, camera)) {
            staying.emplace(camera.ip, mac);
        }
    }

    std::vector<std::size_t> toSend;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto found = before.find(rows[i].mac);
        if (found == before.end()) {
            continue;
        }
        const ListedCamera& camera = found->second;
        RowResult& result = results[i];
        result.oldIp = camera.ip;
        if (!result.dhcp) {
            result.newIp = TargetIp(rows[i], camera);
        }
        if (camera.addressConflict) {
            // A command to the shared address may reach the other camera.
            result.outcome = RowOutcome::Failed;
            result.message = "another camera reports the same address; connect the cameras "
                             "one at a time";
            continue;
        }
        if (const auto taken = staying.find(TargetIp(rows[i], camera));
            WantsMove(rows[i], camera) && !result.dhcp && taken != staying.end() &&
            taken->second != camera.mac) {
            result.outcome = RowOutcome::Failed;
            result.message = "camera " + MacText(taken->second) + " answers at " +
                             DottedText(taken->first) + " and stays there";
            continue;
        }
        if (settings.dryRun) {
            result.outcome = RowOutcome::NotSent;
            result.requests = DryRunRequests(rows[i], camera);
            continue;
        }
        toSend.push_back(i);
    }
    if (settings.dryRun) {
        return results;
    }

    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t n = next++; n < toSend.size(); n = next++) {
            const std::size_t i = toSend[n];
            SendRow(rows[i], before.at(rows[i].mac), settings.credentials, results[i]);
        }
    };
    std::vector<std::thread> workers;
    const std::size_t count =
        std::min<std::size_t>(static_cast<std::size_t>(settings.jobs), toSend.size());
    for (std::size_t w = 0; w < count; ++w) {
        workers.emplace_back(worker);
    }
    for (std::thread& w : workers) {
        w.join();
    }

    // Checked: every camera sent a move answers from its new address (for DHCP, from any
    // address), or the window has passed.
    std::vector<std::size_t> moving;
    for (const std::size_t i : toSend) {
        if (results[i].outcome == RowOutcome::Set && WantsMove(rows[i], before.at(rows[i].mac))) {
            moving.push_back(i);
        }
    }
    if (moving.empty()) {
        return results;
    }
    const auto arrived = [&](const std::map<MacAddress, ListedCamera>& cameras, std::size_t i) {
        const auto seen = cameras.find(rows[i].mac);
        return seen != cameras.end() && (results[i].dhcp || seen->second.ip == results[i].newIp);
    };
    ClearCameraList();
    const std::map<MacAddress, ListedCamera> after =
        Listen(settings.window, true, [&](const std::map<MacAddress, ListedCamera>& cameras) {
            return std::ranges::all_of(moving, [&](std::size_t i) { return arrived(cameras, i); });
        });
    for (const std::size_t i : moving) {
        RowResult& result = results[i];
        if (!arrived(after, i)) {
            result.outcome = RowOutcome::NotSeen;
            continue;
        }
        if (result.dhcp) {
            result.newIp = after.at(rows[i].mac).ip;
        }
        result.outcome = result.newIp != result.oldIp ? RowOutcome::Moved : RowOutcome::Set;
    }
    return results;
}
