// Opens one settings window for one camera, modal with no owner, as the finder's camera menu
// opens it, so that a shell test can drive it by keyboard under Wine against a real device.
//
//   settings_windows_program network|advanced|ddns MAC IP NETMASK GATEWAY
//
// Exits 0 when the window has closed, 2 on bad arguments.

#include "CameraText.h"
#include "SettingsWindows.h"

#include <cstdio>
#include <string>

namespace {

bool ParseAddress(const char* text, std::array<std::uint8_t, 4>& address)
{
    unsigned parts[4];
    char end = 0;
    if (std::sscanf(text, "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &end) != 4) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (parts[i] > 255) {
            return false;
        }
        address[i] = static_cast<std::uint8_t>(parts[i]);
    }
    return true;
}

bool ParseMac(const char* text, std::array<std::uint8_t, 6>& mac)
{
    unsigned parts[6];
    char end = 0;
    if (std::sscanf(text, "%x:%x:%x:%x:%x:%x%c", &parts[0], &parts[1], &parts[2], &parts[3],
                    &parts[4], &parts[5], &end) != 6) {
        return false;
    }
    for (int i = 0; i < 6; ++i) {
        if (parts[i] > 255) {
            return false;
        }
        mac[i] = static_cast<std::uint8_t>(parts[i]);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    SettingsCamera camera;
    if (argc != 6 || !ParseMac(argv[2], camera.mac) || !ParseAddress(argv[3], camera.ip) ||
        !ParseAddress(argv[4], camera.netmask) || !ParseAddress(argv[5], camera.gateway)) {
        std::fputs("usage: settings_windows_program network|advanced|ddns MAC IP NETMASK "
                   "GATEWAY\n",
                   stderr);
        return 2;
    }
    camera.macText = MacText(camera.mac);
    camera.rowText = CameraRowText(camera.ip, 80);
    camera.baseUrl = DeviceBaseUrl(camera.ip, 80);
    const std::string window = argv[1];
    if (window == "network") {
        OpenNetworkSettings(nullptr, camera);
    } else if (window == "advanced") {
        OpenAdvancedConfiguration(nullptr, camera);
    } else if (window == "ddns") {
        OpenDdnsSetting(nullptr, camera);
    } else {
        return 2;
    }
    return 0;
}
