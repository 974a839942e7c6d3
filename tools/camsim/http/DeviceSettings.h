#pragma once

#include "QueryParams.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using Ipv4Address = std::array<std::uint8_t, 4>;

// What a SetIP on wlan0 leaves behind; the addresses are also the ones the camera answers
// discovery with.
struct WlanSettings
{
    std::string ipWay;
    std::string cameraName;
    Ipv4Address ip{};
    Ipv4Address netmask{};
    Ipv4Address gateway{};
};

struct EthSettings
{
    std::string ipWay;
    std::array<std::string, 3> dns;
};

struct PppoeSettings
{
    // The account parameters after "Action", in the order they came.
    std::vector<QueryParam> account;
    bool connected = false;
};

struct DdnsSettings
{
    bool enable = false;
    std::string user;
    std::string pass;
    std::string domainName;
    std::string proxy;
    std::string proxyUser;
    std::string proxyPass;
    std::string info;
};

// Everything a camera's CGI programs change or report.
struct DeviceSettings
{
    WlanSettings wlan;
    EthSettings eth;
    int rebootCount = 0;
    PppoeSettings pppoe;
    DdnsSettings ddns;
};

// Dotted text to four bytes, first octet first; nothing unless it is exactly "a.b.c.d".
std::optional<Ipv4Address> ParseDotted(const std::string& text);

std::string FormatDotted(const Ipv4Address& address);
