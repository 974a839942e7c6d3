#pragma once

#include <array>
#include <cstdint>
#include <string>

struct CameraEntry;

// What the camera menu and the Network settings window use of one camera, copied from its
// entry so that they need no lock afterwards.
struct CameraAddresses
{
    std::string rowText;
    std::string baseUrl;
    std::string macText;
    std::array<std::uint8_t, 6> mac{};
    std::array<std::uint8_t, 4> ip{};
    std::array<std::uint8_t, 4> netmask{};
    std::array<std::uint8_t, 4> gateway{};
    // The warning its row carries (UTF-8), empty for a camera that has none.
    std::string warning;
    // Another camera (another MAC address) reports the same address.
    bool sharesAddress = false;
    // The camera's address lies outside the subnets of the card it answered on.
    bool otherSubnet = false;
    // The card it answered on; empty when that is not known.
    std::string interfaceName;
};

// Caller holds listSemaphore.
CameraAddresses AddressesOf(const CameraEntry& entry);
