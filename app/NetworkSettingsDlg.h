#pragma once

#include "CameraAddresses.h"
#include "CommandDialog.h"

#include <cstdint>
#include <memory>
#include <string>

class CredentialsPrompt;
namespace Ui {
class NetworkSettingsDlg;
}

// The Network settings window of one camera: its name and wireless addressing, sent with the
// finder panel's Submit, and the addresses it reported last. Opens with the camera's current
// addresses; a flagged camera gets its row's warning, and a note that the command may not
// reach it.
class NetworkSettingsDlg : public CommandDialog
{
    Q_OBJECT

public:
    NetworkSettingsDlg(CredentialsPrompt& credentialsPrompt, const CameraAddresses& camera,
                       QWidget* parent = nullptr);
    ~NetworkSettingsDlg() override;

    void OnDhcp();
    // Closes the window once the camera has taken the settings; after a failure it stays open.
    void OnSubmit();

protected:
    bool DoDataExchange(bool saveAndValidate) override;
    // Enter outside the buttons submits, as in the finder's panel.
    void OnOK() override;

private:
    void SetAddressCtrlsEnabled(bool enabled);

    std::unique_ptr<Ui::NetworkSettingsDlg> ui;
    const CameraAddresses camera;
    std::string cameraName;
    std::int32_t useDhcp = 0;
};
