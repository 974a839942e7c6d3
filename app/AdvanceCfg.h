#pragma once

#include "AdvancedSettings.h"
#include "CommandDialog.h"
#include "DdnsDialog.h"

#include <memory>
#include <string>

class CredentialsPrompt;
class QLineEdit;
namespace Ui {
class AdvanceCfg;
}

// The Advanced Configuration dialog: the wired interface's addressing mode and DNS servers,
// the PPPoE account and the mail the device sends after dialling, all sent to the device at
// baseUrl. The members keep their values between openings, and each camera keeps its own.
class CAdvanceCfg : public CommandDialog, public AdvanceCfgValues
{
    Q_OBJECT

public:
    explicit CAdvanceCfg(CredentialsPrompt& credentialsPrompt, QWidget* parent = nullptr);
    ~CAdvanceCfg() override;

    // Every opening starts with OnInitDialog.
    int exec() override;

    // Reads the device's DDNS settings and, when that worked, shows them in ddnsDialog.
    void OnDdnsSetting();

    // Makes the dialog the one of the camera with this MAC address, at `cameraBaseUrl`: it
    // shows and sends the values last used for that camera, and a camera not chosen before
    // starts from the defaults. The values of the camera chosen before are kept for it.
    void SelectCamera(const std::string& mac, const std::string& cameraBaseUrl);

    // The sender e-mail, not QObject's sender().
    using AdvanceCfgValues::sender;
    QLineEdit* mailPasswordEdit = nullptr;
    std::string baseUrl;
    std::string cameraName;
    CDDNS ddnsDialog;

protected:
    bool DoDataExchange(bool saveAndValidate) override;
    void OnInitDialog();
    void OnMailPassword();
    void OnDialNow();
    void OnSavePppoe();
    void OnOK() override;

private:
    std::unique_ptr<Ui::AdvanceCfg> ui;
    // The shown camera's values are in the members and in ddnsDialog.
    CameraSettingsKeeper camerasSettings;
};
