#pragma once

#include "DeviceSettings.h"
#include "HttpAuth.h"

#include <chrono>
#include <optional>
#include <string>

// What the simulator's command line says about its web servers.
struct HttpOptions
{
    AuthConfig auth;
    bool ddnsCrlf = false;
    std::string commandLogPath; // empty: no command log
    DdnsSettings ddns;          // every camera starts with these
    // Every request is answered this long after it has arrived, as a slow camera's is.
    std::chrono::milliseconds answerDelay{0};
    // A SetIP that is carried out gets no answer: its connection is closed, as a camera that
    // takes its new address at once drops it.
    bool dropSetIp = false;
    // A SetIP that is carried out moves the camera (its replies and its web server) this long
    // after it was answered, as a camera that takes its time to restart its network does.
    std::chrono::milliseconds moveDelay{0};
};

// Each gives an error text when the value is not one the option takes.

// "basic" or "digest".
std::optional<std::string> ApplyAuthScheme(const std::string& value, AuthConfig& auth);

// KEY=VALUE with a GetDDNS key; Enable takes 0 or 1.
std::optional<std::string> ApplyDdnsSetting(const std::string& assignment, DdnsSettings& ddns);

// An error text when the options do not fit together (a user without a scheme and so on).
std::optional<std::string> CheckHttpOptions(const HttpOptions& options);
