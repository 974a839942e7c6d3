#pragma once

#include <string>

// The Network settings window's title for the camera whose row shows `rowText`.
std::string NetworkSettingsTitle(const std::string& rowText);

// A flagged camera's warning, as its row shows it, followed by what it means for a command sent
// from the Network settings window; empty for a camera with no warning. UTF-8.
std::string CameraWarningNote(const std::string& warning, bool sharesAddress, bool otherSubnet);
