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

// The usage lines of the options below.
extern const char* const kHttpOptionsUsage;

// Whether `name` is one of the web-server options and whether it takes a value.
bool IsHttpOption(const std::string& name);
bool HttpOptionTakesValue(const std::string& name);

// Applies one option (its value empty when it takes none); an error text when the value
// is not one the option accepts.
std::optional<std::string> ApplyHttpOption(const std::string& name, const std::string& value,
                                           HttpOptions& options);

// An error text when the options do not fit together (a user without a scheme and so on).
std::optional<std::string> CheckHttpOptions(const HttpOptions& options);
