/*
 * Turns the values of one camera's settings windows into command URLs, sends them through
 * WindowActions and tells the user how each went. The senders keep no state; only
 * CameraSettingsKeeper remembers values between calls. Each sender keeps its URL in a local
 * because a failure message needs the same one that was sent. LastFailure and ResponseBody
 * describe the last command, so they are read only after SendCommand has returned.
 */
#include "AdvancedSettings.h"

#include "CommandMessages.h"
#include "WindowActions.h"

namespace {

constexpr std::string_view kRebootQuestion = "The change will be effected after reboot!\n"
                                             "Do you want reboot now?      ";
constexpr std::string_view kRebootCaption = "Choice";

} // namespace

// The wired setup, saving and dialling all take their PPPoE values from here, so a field not
// copied would go out with its default in all three commands. Any nonzero number counts as on.
PppoeParams PppoeOf(const AdvanceCfgValues& values)
{
    PppoeParams params;
    params.pppoeUser = values.pppoeUser;
    params.pppoePassword = values.pppoePassword;
    params.sendMail = values.sendMail != 0;
    params.mailServer = values.mailServer;
    params.sender = values.sender;
    params.receiver = values.receiver;
    params.mailUser = values.mailUser;
    params.mailPassword = values.mailPassword;
    params.subject = values.subject;
    params.mailPasswordOn = values.mailPasswordOn != 0;
    params.dialOnPowerUp = values.dialOnPowerUp != 0;
    return params;
}

std::string AdvanceCfgTitle(const std::string& baseUrl, const std::string& cameraName)
{
    std::string title = baseUrl;
    if (!cameraName.empty()) {
        title += " (" + cameraName + ")";
    }
    return title + "--Advanced Configuration...";
}

void SaveAdvancedSettings(WindowActions& window, const std::string& baseUrl,
                          const AdvanceCfgValues& values)
{
    // The answer becomes part of the command, so it is needed before the URL is built. Cancel
    // leaves out only the reboot; the settings are still sent.
    const bool rebootNow = window.Ask(std::string(kRebootQuestion), std::string(kRebootCaption));
    const std::string url = BuildEthSetupUrl(baseUrl, values.useDhcp, values.dns0, values.dns1,
                                             values.dns2, rebootNow, PppoeOf(values));
    TellOutcome(window, window.SendCommand(url), SaveSettingMessage(true),
                SaveSettingMessage(false), url);
}

void SavePppoeSettings(WindowActions& window, const std::string& baseUrl,
                       const AdvanceCfgValues& values)
{
    const std::string url = BuildPppoeUrl(baseUrl, "Set", PppoeOf(values));
    TellOutcome(window, window.SendCommand(url), "Save dial setting Success!      ",
                "Save dial setting Error!      ", url);
}

std::string DialOrDisconnect(WindowActions& window, const std::string& baseUrl,
                             const AdvanceCfgValues& values, std::string_view buttonText)
{
    if (buttonText == kDialNowText) {
        // Connect carries the whole account and mail block, so dialling uses the values passed in
        // without a separate save first.
        const std::string url = BuildPppoeUrl(baseUrl, "Connect", PppoeOf(values));
        if (window.SendCommand(url)) {
            return std::string(kDisconnectText);
        }
        window.Tell(WindowActions::Warning,
                    FailureText("Save && Dial Error!      ", url, window.LastFailure()));
    } else if (buttonText == kDisconnectText) {
        const std::string url = BuildPppoeDisconnectUrl(baseUrl);
        if (window.SendCommand(url)) {
            return std::string(kDialNowText);
        }
        window.Tell(WindowActions::Warning,
                    FailureText("Disconnect Error!      ", url, window.LastFailure()));
    }
    // Reached after a failed command, so the next click tries the same one again, and for a text
    // that is neither state, when nothing is sent.
    return std::string(buttonText);
}

bool FetchDdnsSettings(WindowActions& window, const std::string& baseUrl, DdnsSettings& ddns)
{
    const std::string url = BuildGetDdnsUrl(baseUrl);
    if (!window.SendCommand(url)) {
        window.Tell(WindowActions::Warning,
                    FailureText(kGetDdnsFailedMessage, url, window.LastFailure()));
        return false;
    }
    // Runs only after a successful command. Keys absent from the reply leave their members as the
    // caller had them.
    ParseDdnsReply(window.ResponseBody(), ddns);
    return true;
}

void SaveDdnsSettings(WindowActions& window, const std::string& baseUrl, const DdnsSettings& ddns)
{
    const std::string url = BuildSetDdnsUrl(baseUrl, ddns);
    TellOutcome(window, window.SendCommand(url), SaveSettingMessage(true),
                SaveSettingMessage(false), url);
}

CameraSettingsKeeper::Values CameraSettingsKeeper::Switch(const std::string& shownMac,
                                                          const Values& shown,
                                                          const std::string& chosenMac)
{
    // Storing comes before the lookup so that, when both addresses are the same, the values just
    // shown come back and not older ones.
    byCamera[shownMac] = shown;
    // The lookup adds a default entry for a new address; the caller gets a copy.
    return byCamera[chosenMac];
}
