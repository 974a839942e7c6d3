#pragma once

#include "DdnsCommands.h"
#include "NetworkCommands.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class WindowActions;

// What the user sets in the Advanced Configuration window for one camera.
struct AdvanceCfgValues
{
    std::int32_t useDhcp = 0;
    std::string dns0;
    std::string dns1;
    std::string dns2;
    std::string pppoeUser;
    std::string pppoePassword;
    std::int32_t dialOnPowerUp = 0;
    std::int32_t sendMail = 0;
    std::string mailServer;
    std::string mailUser;
    std::int32_t mailPasswordOn = 0;
    std::string mailPassword;
    std::string sender;
    std::string receiver;
    std::string subject;
};

// The longest text each field of the Advanced Configuration window takes.
inline constexpr int kDnsLimit = 30;
inline constexpr int kPppoeUserLimit = 30;
inline constexpr int kPppoePasswordLimit = 50;
inline constexpr int kMailServerLimit = 30;
inline constexpr int kMailUserLimit = 30;
inline constexpr int kMailPasswordLimit = 50;
inline constexpr int kSenderLimit = 30;
inline constexpr int kReceiverLimit = 100;
inline constexpr int kSubjectLimit = 50;

// The size of the blocks each window reads a command's reply in.
inline constexpr int kAdvanceCfgBlockSize = 1024;
inline constexpr int kDdnsBlockSize = 512;

// The dial button's two states, told apart by its text alone. The doubled ampersand is the
// stored text; the button shows a single one.
inline constexpr std::string_view kDialNowText = "Save && Dial Now";
inline constexpr std::string_view kDisconnectText = "Disconnect";

PppoeParams PppoeOf(const AdvanceCfgValues& values);

// The window's title: the camera's base URL, its name in brackets when it has one, and what
// the window is.
std::string AdvanceCfgTitle(const std::string& baseUrl, const std::string& cameraName);

// OK: asks whether the camera is to reboot, sends the wired setup command with the answer and
// tells the outcome.
void SaveAdvancedSettings(WindowActions& window, const std::string& baseUrl,
                          const AdvanceCfgValues& values);
// Save PPPoE Settings: sends the PPPoE Set command and tells the outcome.
void SavePppoeSettings(WindowActions& window, const std::string& baseUrl,
                       const AdvanceCfgValues& values);
// The dial button, showing `buttonText`: dials with the PPPoE Connect command or hangs up with
// the Disconnect command; a failure is told. Returns the button's text afterwards, which changes
// only when the command worked.
std::string DialOrDisconnect(WindowActions& window, const std::string& baseUrl,
                             const AdvanceCfgValues& values, std::string_view buttonText);
// DDNS Setting...: reads the camera's DDNS settings with GetDDNS into `ddns`. A failure is told
// and changes nothing. Returns whether the DDNS Setting window is to open.
bool FetchDdnsSettings(WindowActions& window, const std::string& baseUrl, DdnsSettings& ddns);
// The DDNS Setting window's OK: sends SetDDNS and tells the outcome.
void SaveDdnsSettings(WindowActions& window, const std::string& baseUrl, const DdnsSettings& ddns);

// What the user set for each camera, by MAC address, for as long as the finder runs: the
// Advanced Configuration window shows one camera's values at a time.
class CameraSettingsKeeper
{
public:
    struct Values
    {
        AdvanceCfgValues advanced;
        DdnsSettings ddns;
    };

    // Keeps `shown`, the values of the camera `shownMac`, and returns those last kept for
    // `chosenMac`; the defaults for a camera not chosen before.
    Values Switch(const std::string& shownMac, const Values& shown, const std::string& chosenMac);

private:
    std::map<std::string, Values> byCamera;
};
