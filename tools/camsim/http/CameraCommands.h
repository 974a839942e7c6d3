#pragma once

#include "DeviceSettings.h"
#include "HttpReply.h"
#include "QueryParams.h"

#include <cstdint>
#include <string>
#include <vector>

struct CommandOutcome
{
    HttpReply reply;
    // A SetIP on wlan0 was applied: the camera's name and addresses may have changed.
    bool wlanApplied = false;
};

// Runs one CGI request against a camera's settings. A request that is refused (400, 404)
// changes nothing, also when an earlier sub-command of it was fine.
CommandOutcome RunCameraCommand(const std::string& path, const std::vector<QueryParam>& params,
                                DeviceSettings& settings, bool ddnsCrlf);

// The camera's web page at "/": a small HTML page that names the camera by its MAC address and
// the address it serves on, so that a browser opened on the camera shows which one it reached.
HttpReply HomePage(const std::string& mac, const Ipv4Address& ip, std::uint16_t port);

// The GetDDNS reply: one "Key = value" line per setting, Enable as 0 or 1.
std::string DdnsReplyBody(const DdnsSettings& ddns, bool crlf);
