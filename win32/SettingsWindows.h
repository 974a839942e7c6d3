#pragma once

#include "CameraAddresses.h"
#include "WlanSubmit.h"

#include <functional>
#include <string>
#include <windows.h>

// The camera menu's windows, each modal over `owner`. The name typed in Network settings, and
// everything set in Advanced Configuration and DDNS Setting, stay for the camera (by MAC
// address) while the program runs.
void OpenNetworkSettings(HWND owner, const CameraAddresses& camera);
void OpenAdvancedConfiguration(HWND owner, const CameraAddresses& camera);
// As the Advanced Configuration window's "DDNS Setting..." button: reads the camera's DDNS
// settings, and shows them when that worked.
void OpenDdnsSetting(HWND owner, const CameraAddresses& camera);

// The finder panel's Submit, the same SetIP flow as Network settings: its boxes and its wait
// are over `owner`; `followMove` is called when the camera turns up late at its new address.
// Returns whether the camera took the settings or moved.
bool SubmitPanel(HWND owner, const std::string& baseUrl, const std::string& cameraMac,
                 const WlanSubmission& settings, const std::function<void()>& followMove);
