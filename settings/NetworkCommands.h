#pragma once

#include <array>
#include <cstdint>
#include <string>

// The PPPoE block's values, filled from the Advanced Configuration dialog's members.
struct PppoeParams
{
    std::string pppoeUser;
    std::string pppoePassword;
    bool sendMail = false;
    std::string mailServer;
    std::string sender;
    std::string receiver;
    std::string mailUser;
    std::string mailPassword;
    std::string subject;
    bool mailPasswordOn = false;
    bool dialOnPowerUp = false;
};

using Ipv4Bytes = std::array<std::uint8_t, 4>;

// Values from the user or a device are percent-encoded; fixed fragments and dotted addresses
// stand as they are. A nonzero useDhcp selects "dhcp", zero "manually".
std::string BuildWlanSetIpUrl(const std::string& baseUrl, int useDhcp,
                              const std::string& cameraName, const Ipv4Bytes& ip,
                              const Ipv4Bytes& netmask, const Ipv4Bytes& gateway);
std::string BuildEthSetupUrl(const std::string& baseUrl, int useDhcp, const std::string& dns0,
                             const std::string& dns1, const std::string& dns2, bool rebootNow,
                             const PppoeParams& pppoe);
// action is "Set" or "Connect".
std::string BuildPppoeUrl(const std::string& baseUrl, const std::string& action,
                          const PppoeParams& pppoe);
std::string BuildPppoeDisconnectUrl(const std::string& baseUrl);
