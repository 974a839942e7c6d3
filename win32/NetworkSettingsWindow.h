#pragma once

#include "CommandWindow.h"
#include "SettingsWindows.h"

#include <string>

// The Network settings window of one camera: its name and wireless addressing, sent as the
// finder panel's Submit sends them, and the addresses it reported last. A camera found at its
// new address after Submit got no answer is followed: the title and the Connection status show
// where it is now. The window closes once the camera has taken the settings.
class NetworkSettingsWindow : public CommandWindow
{
public:
    // `typedName` is the name last typed for this camera: the window shows it, and keeps there
    // what is typed when it closes.
    NetworkSettingsWindow(CredentialsPrompt& credentialsPrompt, const CameraAddresses& camera,
                          std::string& typedName);

private:
    void OnInit() override;
    void OnCommand(int id, int code) override;
    void OnSubmit();
    void ShowCamera();
    void FollowCamera();
    void SetAddressFieldsEnabled(bool enabled);
    void KeepTypedName();

    CameraAddresses camera;
    std::string& typedName;
};
