#pragma once

#include "CameraList.h"

#include <string>
#include <vector>

// A found camera as ombrin-discover reports it: a copy of its list entry.
struct FoundCamera
{
    std::array<std::uint8_t, 4> tag{};
    std::array<std::uint8_t, 4> ip{};
    std::array<std::uint8_t, 6> mac{};
    std::array<std::uint8_t, 4> netmask{};
    std::array<std::uint8_t, 4> gateway{};
    std::array<std::uint8_t, 20> extra{};
    std::int32_t httpPort = 0;
    std::int32_t secondPort = 0;
    bool flagByte = false;
    bool hasFlagByte = false;
};

FoundCamera FromEntry(const CameraEntry& entry);

// One line per camera: row text, MAC, netmask, gateway, second port.
std::string TextLines(const std::vector<FoundCamera>& cameras);

// A JSON array with one object per camera, in the given order.
std::string JsonArray(const std::vector<FoundCamera>& cameras);
