#pragma once

#include "WlanSubmit.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <windows.h>

struct CameraEntry;

// A camera as the settings windows use it, copied from its entry so that they need no lock.
struct SettingsCamera
{
    std::string rowText;
    std::string baseUrl;
    std::string macText;
    std::array<std::uint8_t, 6> mac{};
    std::array<std::uint8_t, 4> ip{};
    std::array<std::uint8_t, 4> netmask{};
    std::array<std::uint8_t, 4> gateway{};
    // The warning its row carries (UTF-8), empty when it has none; the finder fills these.
    std::string warning;
    bool sharesAddress = false;
    bool otherSubnet = false;
    // The card it answered on; empty when that is not known.
    std::string interfaceName;
};

// The camera's addresses; the caller holds listSemaphore.
SettingsCamera SettingsCameraOf(const CameraEntry& entry);

// The camera menu's windows, each modal over `owner`. The name typed in Network settings, and
// everything set in Advanced Configuration and DDNS Setting, stay for the camera (by MAC
// address) while the program runs.
void OpenNetworkSettings(HWND owner, const SettingsCamera& camera);
void OpenAdvancedConfiguration(HWND owner, const SettingsCamera& camera);
// As the Advanced Configuration window's "DDNS Setting..." button: reads the camera's DDNS
// settings, and shows them when that worked.
void OpenDdnsSetting(HWND owner, const SettingsCamera& camera);

// The finder panel's Submit, the same SetIP flow as Network settings: its boxes and its wait
// are over `owner`; `followMove` is called when the camera turns up late at its new address.
// Returns whether the camera took the settings or moved.
bool SubmitPanel(HWND owner, const std::string& baseUrl, const std::string& cameraMac,
                 const WlanSubmission& settings, const std::function<void()>& followMove);
