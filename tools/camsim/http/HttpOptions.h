#pragma once

#include "DeviceSettings.h"
#include "HttpAuth.h"

#include <optional>
#include <string>

// What the simulator's command line says about its web servers.
struct HttpOptions
{
    AuthConfig auth;
    bool ddnsCrlf = false;
    std::string commandLogPath; // empty: no command log
    DdnsSettings ddns;          // every camera starts with these
};

// Whether `name` is one of the web-server options that take a value.
bool IsHttpOption(const std::string& name);

// Applies one of those options; an error text when the value is not one it accepts.
std::optional<std::string> ApplyHttpOption(const std::string& name, const std::string& value,
                                           HttpOptions& options);

// An error text when the options do not fit together (a user without a scheme and so on).
std::optional<std::string> CheckHttpOptions(const HttpOptions& options);
