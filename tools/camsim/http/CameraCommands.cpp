/*
 * Carries out the CGI requests that read or change one camera's settings, and builds the camera's
 * home page. RunCameraCommand picks a handler by path and lets it work on a copy of the settings;
 * the copy replaces the caller's settings only if no step returned a Refusal. Cmd.cgi splits its
 * parameters into sub-commands that run in order on that same copy, so a later one sees what an
 * earlier one did. PPPoE.cgi can be reached both ways and uses one handler for both.
 */
#include "CameraCommands.h"

#include <optional>
#include <span>

namespace {

// A refusal that names what was wrong; empty when the step was applied.
using Refusal = std::optional<std::string>;

// Leaves address as it was when the text does not parse.
Refusal ApplyAddress(const QueryParam& param, Ipv4Address& address)
{
    const auto parsed = ParseDotted(param.value);
    if (!parsed) {
        return param.key + " is not a dotted address\n";
    }
    address = *parsed;
    return std::nullopt;
}

// Absent keys keep their old value, other keys such as Interface are skipped, and the last of a
// repeated key wins. A bad address stops the loop with the earlier fields already written;
// RunCameraCommand then drops the whole copy.
Refusal ApplyWlan(std::span<const QueryParam> args, WlanSettings& wlan)
{
    for (const QueryParam& param : args) {
        Refusal refusal;
        if (param.key == "IPWay") {
            wlan.ipWay = param.value;
        } else if (param.key == "CameraName") {
            wlan.cameraName = param.value;
        } else if (param.key == "IP") {
            refusal = ApplyAddress(param, wlan.ip);
        } else if (param.key == "Netmask") {
            refusal = ApplyAddress(param, wlan.netmask);
        } else if (param.key == "Gateway") {
            refusal = ApplyAddress(param, wlan.gateway);
        }
        if (refusal) {
            return refusal;
        }
    }
    return std::nullopt;
}

// Returns nothing because no value here can be refused: the DNS entries are kept as text and not
// parsed.
void ApplyEth(std::span<const QueryParam> args, EthSettings& eth)
{
    for (const QueryParam& param : args) {
        if (param.key == "IPWay") {
            eth.ipWay = param.value;
        } else if (param.key == "DNS0") {
            eth.dns[0] = param.value;
        } else if (param.key == "DNS1") {
            eth.dns[1] = param.value;
        } else if (param.key == "DNS2") {
            eth.dns[2] = param.value;
        }
    }
}

// Gives the first match, or null when the key is missing; a key with an empty value gives a
// pointer to an empty string. The pointer refers into the caller's parameters and is good only
// while they live.
const std::string* Find(std::span<const QueryParam> args, const std::string& key)
{
    for (const QueryParam& param : args) {
        if (param.key == key) {
            return &param.value;
        }
    }
    return nullptr;
}

Refusal ApplySetIp(std::span<const QueryParam> args, DeviceSettings& settings, bool& wlanApplied)
{
    const std::string* interfaceName = Find(args, "Interface");
    if (interfaceName && *interfaceName == "wlan0") {
        // Set before ApplyWlan can refuse; a refused request reports false anyway, because
        // RunCameraCommand does not pass this flag on then.
        wlanApplied = true;
        return ApplyWlan(args, settings.wlan);
    }
    if (interfaceName && *interfaceName == "eth1") {
        ApplyEth(args, settings.eth);
        return std::nullopt;
    }
    return std::string("SetIP.cgi needs Interface wlan0 or eth1\n");
}

// Everything but Action is the account, kept as sent.
Refusal ApplyPppoe(std::span<const QueryParam> args, PppoeSettings& pppoe)
{
    const std::string* action = Find(args, "Action");
    if (!action) {
        return std::string("PPPoE.cgi needs an Action\n");
    }
    // Disconnect keeps the stored account and ignores its other parameters.
    if (*action == "Disconnect") {
        pppoe.connected = false;
        return std::nullopt;
    }
    if (*action != "Set" && *action != "Connect") {
        return "unknown PPPoE action " + *action + "\n";
    }
    // The new account replaces the old one whole, so parameters left out are gone. Set leaves
    // connected as it was; Connect also turns it on.
    pppoe.account.clear();
    for (const QueryParam& param : args) {
        if (param.key != "Action") {
            pppoe.account.push_back(param);
        }
    }
    if (*action == "Connect") {
        pppoe.connected = true;
    }
    return std::nullopt;
}

// Each "Cmd" opens a sub-command whose parameters run up to the next "Cmd".
Refusal ApplyCmd(const std::vector<QueryParam>& params, DeviceSettings& settings, bool& wlanApplied)
{
    if (params.empty() || params.front().key != "Cmd") {
        return std::string("Cmd.cgi needs Cmd first\n");
    }
    // For Cmd=SetIP.cgi, Interface=eth1, Cmd=Reboot.cgi, RebootNow=1 the first pass has start 0
    // and end 2, with one argument at index 1; the second has start 2 and end 4, with one at index
    // 3.
    std::size_t start = 0;
    while (start < params.size()) {
        std::size_t end = start + 1;
        while (end < params.size() && params[end].key != "Cmd") {
            ++end;
        }
        const std::string& name = params[start].value;
        const std::span<const QueryParam> args(params.begin() + static_cast<long>(start) + 1,
                                               params.begin() + static_cast<long>(end));
        Refusal refusal;
        if (name == "SetIP.cgi") {
            refusal = ApplySetIp(args, settings, wlanApplied);
        } else if (name == "Reboot.cgi") {
            const std::string* now = Find(args, "RebootNow");
            // Without RebootNow=1 the command is accepted but counts no reboot.
            if (now && *now == "1") {
                ++settings.rebootCount;
            }
        } else if (name == "PPPoE.cgi") {
            refusal = ApplyPppoe(args, settings.pppoe);
        } else {
            refusal = "unknown command " + name + "\n";
        }
        if (refusal) {
            return refusal;
        }
        start = end;
    }
    return std::nullopt;
}

// Unknown keys are skipped, Info among them, so a client can read that value but not set it.
Refusal ApplySetDdns(const std::vector<QueryParam>& params, DdnsSettings& ddns)
{
    for (const QueryParam& param : params) {
        if (param.key == "Enable") {
            // SetDDNS takes the words true and false, while DdnsReplyBody reports 1 and 0.
            if (param.value != "true" && param.value != "false") {
                return std::string("Enable must be true or false\n");
            }
            ddns.enable = param.value == "true";
        } else if (param.key == "User") {
            ddns.user = param.value;
        } else if (param.key == "Pass") {
            ddns.pass = param.value;
        } else if (param.key == "DomainName") {
            ddns.domainName = param.value;
        } else if (param.key == "Proxy") {
            ddns.proxy = param.value;
        } else if (param.key == "ProxyUser") {
            ddns.proxyUser = param.value;
        } else if (param.key == "ProxyPass") {
            ddns.proxyPass = param.value;
        }
    }
    return std::nullopt;
}

} // namespace

HttpReply HomePage(const std::string& mac, const Ipv4Address& ip, std::uint16_t port)
{
    // The MAC and the address are hex digits, digits, colons and dots: nothing to escape.
    const std::string address = FormatDotted(ip) + ":" + std::to_string(port);
    return {200,
            "<!DOCTYPE html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\">"
            "<title>Simulated camera " +
                mac +
                "</title></head>\n<body>\n"
                "<h1>Simulated camera</h1>\n<p>MAC address: " +
                mac + "</p>\n<p>Address: " + address + "</p>\n</body>\n</html>\n",
            "text/html; charset=utf-8"};
}

std::string DdnsReplyBody(const DdnsSettings& ddns, bool crlf)
{
    const std::string end = crlf ? "\r\n" : "\n";
    return "Enable = " + std::string(ddns.enable ? "1" : "0") + end + "User = " + ddns.user + end +
           "Pass = " + ddns.pass + end + "DomainName = " + ddns.domainName + end +
           "Proxy = " + ddns.proxy + end + "ProxyUser = " + ddns.proxyUser + end +
           "ProxyPass = " + ddns.proxyPass + end + "Info = " + ddns.info + end;
}

CommandOutcome RunCameraCommand(const std::string& path, const std::vector<QueryParam>& params,
                                DeviceSettings& settings, bool ddnsCrlf)
{
    // Only reads, so it answers before the settings are copied.
    if (path == "/GetDDNS.cgi") {
        return {TextReply(200, DdnsReplyBody(settings.ddns, ddnsCrlf)), false};
    }
    DeviceSettings next = settings;
    bool wlanApplied = false;
    Refusal refusal;
    if (path == "/Cmd.cgi") {
        refusal = ApplyCmd(params, next, wlanApplied);
    } else if (path == "/PPPoE.cgi") {
        refusal = ApplyPppoe(params, next.pppoe);
    } else if (path == "/SetDDNS.cgi") {
        refusal = ApplySetDdns(params, next.ddns);
    } else {
        return {TextReply(404, "no such command\n"), false};
    }
    if (refusal) {
        return {TextReply(400, std::move(*refusal)), false};
    }
    // The one place where the caller's settings change; done before the refusal check, it would
    // leave half-applied requests behind.
    settings = std::move(next);
    return {TextReply(200, "OK\n"), wlanApplied};
}
