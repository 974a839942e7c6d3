#pragma once

#include "CommandWindow.h"
#include "DdnsCommands.h"

#include <string>

// The DDNS Setting window: shows a camera's DDNS settings, read by the Advanced Configuration
// window, and sends them back with OK. Cancel leaves them as they were.
class DdnsWindow : public CommandWindow
{
public:
    DdnsWindow(CredentialsPrompt& credentialsPrompt, DdnsSettings& settings, std::string baseUrl,
               std::string cameraMac);

private:
    void OnInit() override;
    void OnCommand(int id, int code) override;

    DdnsSettings& settings;
    const std::string baseUrl;
};
