#pragma once

#include "CommandDialog.h"
#include "DdnsDialog.h"
#include "NetworkCommands.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CredentialsPrompt;
class QLineEdit;
namespace Ui {
class AdvanceCfg;
}

// What the user sets in the Advanced Configuration dialog for one camera.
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

    // Writes the DDNS settings that a GetDDNS reply body carries into ddnsDialog.
    void FillDdnsDialog(const std::string& replyBody);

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
    PppoeParams Pppoe() const;

    // Everything the user set for one camera, here and in the DDNS Setting dialog.
    struct CameraValues
    {
        AdvanceCfgValues advanced;
        DdnsSettings ddns;
    };

    std::unique_ptr<Ui::AdvanceCfg> ui;
    // By MAC address, for as long as the finder runs; the shown camera's values are in the
    // members and in ddnsDialog.
    std::map<std::string, CameraValues> valuesByCamera;
};
