#pragma once

#include "CameraAddresses.h"
#include "CommandDialog.h"

#include <cstdint>
#include <memory>
#include <string>

class CameraReaches;
class CredentialsPrompt;
namespace Ui {
class NetworkSettingsDlg;
}

// The Network settings window of one camera: its name and wireless addressing, sent with the
// finder panel's Submit, and the addresses it reported last. Opens with the camera's current
// addresses and the name last typed for it (the camera's own cannot be read); a flagged camera
// gets its row's warning, and a note on what that means for the command, with "Reach from this
// computer…" among the buttons below it while the camera can be reached that way. A camera
// found at its new address after Submit got no answer is followed: the title and the
// Connection status show where it is now.
class NetworkSettingsDlg : public CommandDialog
{
    Q_OBJECT

public:
    // `typedName` is the name last typed for this camera: the window shows it, and keeps there
    // what is typed when it closes.
    NetworkSettingsDlg(CredentialsPrompt& credentialsPrompt, const CameraAddresses& camera,
                       std::string& typedName, CameraReaches& reaches, QWidget* parent = nullptr);
    ~NetworkSettingsDlg() override;

    void OnDhcp();
    // Closes the window once the camera has taken the settings; after a failure it stays open.
    void OnSubmit();

protected:
    bool DoDataExchange(bool saveAndValidate) override;
    // Enter outside the buttons submits, as in the finder's panel.
    void OnOK() override;
    void done(int result) override;

private:
    void SetAddressCtrlsEnabled(bool enabled);
    // The title and the Connection status, from `camera`.
    void ShowCamera();
    // Takes the camera's addresses again from its entry, after the camera moved.
    void FollowCamera();
    // The warning and what it means, or how the camera is reached, and the way to reach it.
    void ShowNote();

    std::unique_ptr<Ui::NetworkSettingsDlg> ui;
    CameraAddresses camera;
    std::string& cameraName;
    CameraReaches& reaches;
    std::int32_t useDhcp = 0;
};
