/*
 * Opens the settings windows and sends the finder panel's submission, holding at file level what
 * must outlast a single window. Typed names are kept in a map by MAC text. The other settings have
 * one working copy, `shown`, belonging to the camera in `shownMac`; ValuesOf exchanges it through
 * the keeper when another camera is asked for.
 */
#include "SettingsWindows.h"

#include "AdvanceCfgWindow.h"
#include "DdnsWindow.h"
#include "NetworkSettingsWindow.h"
#include "SettingsResources.h"
#include "WinInetPrompt.h"

#include <map>

namespace {

// What the windows keep while the program runs; GUI thread only.
WinInetPrompt credentialsPrompt;
// Windows hold references into this map; adding other cameras doesn't invalidate them.
std::map<std::string, std::string> typedNames;
CameraSettingsKeeper keeper;
std::string shownMac;
CameraSettingsKeeper::Values shown;

// Going from camera A to B hands A's values to the keeper and loads B's into the same object. A
// reference returned earlier then shows B's values, so it must not be used across a switch.
CameraSettingsKeeper::Values& ValuesOf(const std::string& mac)
{
    if (mac != shownMac) {
        shown = keeper.Switch(shownMac, shown, mac);
        shownMac = mac;
    }
    return shown;
}

// Sends over a window that has no template of its own.
class PanelSender : public CommandWindow
{
public:
    PanelSender() : CommandWindow(kWlanRequestBlockSize, credentialsPrompt) {}

private:
    void OnInit() override {}
};

} // namespace

void OpenNetworkSettings(HWND owner, const CameraAddresses& camera)
{
    // The first opening for a camera adds an empty name to the map.
    NetworkSettingsWindow(credentialsPrompt, camera, typedNames[camera.macText])
        .RunModal(IDD_NETWORK_SETTINGS, owner);
}

void OpenAdvancedConfiguration(HWND owner, const CameraAddresses& camera)
{
    CameraSettingsKeeper::Values& values = ValuesOf(camera.macText);
    AdvanceCfgWindow(credentialsPrompt, values.advanced, values.ddns, camera.baseUrl,
                     typedNames[camera.macText], camera.macText)
        .RunModal(IDD_ADVANCE_CFG, owner);
}

void OpenDdnsSetting(HWND owner, const CameraAddresses& camera)
{
    CameraSettingsKeeper::Values& values = ValuesOf(camera.macText);
    PanelSender reader;
    reader.ActOver(owner);
    reader.cameraMac = camera.macText;
    if (FetchDdnsSettings(reader, camera.baseUrl, values.ddns)) {
        DdnsWindow(credentialsPrompt, values.ddns, camera.baseUrl, camera.macText)
            .RunModal(IDD_DDNS_SETTING, owner);
    }
}

bool SubmitPanel(HWND owner, const std::string& baseUrl, const std::string& cameraMac,
                 const WlanSubmission& settings, const std::function<void()>& followMove)
{
    PanelSender sender;
    sender.ActOver(owner);
    sender.cameraMac = cameraMac;
    return SubmitWlanSettings(sender, baseUrl, cameraMac, settings, followMove);
}
