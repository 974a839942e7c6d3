#pragma once

#include "AdvancedSettings.h"
#include "CommandWindow.h"

#include <string>

// The Advanced Configuration window of one camera: the wired interface's addressing mode and
// DNS servers, the PPPoE account and the mail the camera sends after dialling, and the way to
// its DDNS settings. It shows and keeps the values it is given.
class AdvanceCfgWindow : public CommandWindow
{
public:
    AdvanceCfgWindow(CredentialsPrompt& prompt, AdvanceCfgValues& values, DdnsSettings& ddns,
                     std::string baseUrl, std::string cameraName, std::string cameraMac);

private:
    void OnInit() override;
    void OnCommand(int id, int code) override;
    // Takes the controls' values into the members; false, with the user told, when a text has
    // a character that cannot be sent.
    bool TakeValues();
    void ShowValues();
    void OnDdnsSetting();

    CredentialsPrompt& prompt;
    AdvanceCfgValues& values;
    DdnsSettings& ddns;
    const std::string baseUrl;
    const std::string cameraName;
};
