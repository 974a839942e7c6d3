#pragma once

#include "CommandDialog.h"
#include "DdnsDialog.h"
#include "NetworkCommands.h"

#include <cstdint>
#include <memory>
#include <string>

class CredentialsPrompt;
class QLineEdit;
namespace Ui {
class AdvanceCfg;
}

// The Advanced Configuration dialog: the wired interface's addressing mode and DNS servers,
// the PPPoE account and the mail the device sends after dialling, all sent to the device at
// baseUrl. The members keep their values between openings.
class CAdvanceCfg : public CommandDialog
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
    QLineEdit* mailPasswordEdit = nullptr;
    std::string mailPassword;
    std::string sender;
    std::string receiver;
    std::string subject;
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

    std::unique_ptr<Ui::AdvanceCfg> ui;
};
