#include "NetworkSettingsNote.h"

std::string NetworkSettingsTitle(const std::string& rowText)
{
    return rowText + " - Network settings";
}

std::string CameraWarningNote(const std::string& warning, bool sharesAddress, bool otherSubnet)
{
    if (warning.empty()) {
        return {};
    }
    // A conflict is what keeps the command from its camera, wherever the camera is.
    if (sharesAddress) {
        return warning + "\nAnother camera answers at this address: the command may reach that "
                         "camera instead.";
    }
    if (otherSubnet) {
        return warning + "\nThis camera is on another subnet than this computer: the command "
                         "may not reach it.";
    }
    return warning;
}
