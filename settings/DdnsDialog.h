#pragma once

#include "DdnsCommands.h"
#include "FrameworkDialog.h"
#include "RequestJob.h"

#include <memory>
#include <string>

class CredentialsPrompt;
namespace Ui {
class DdnsDialog;
}

// The DDNS Setting dialog: shows the device's DDNS settings, fetched by the Advanced
// Configuration dialog, and sends them back with OK. The settings stay in the object between
// openings.
class CDDNS : public FrameworkDialog, public RequestJob, public DdnsSettings
{
    Q_OBJECT

public:
    explicit CDDNS(CredentialsPrompt& credentialsPrompt, QWidget* parent = nullptr);
    ~CDDNS() override;

    // Every opening starts with OnInitDialog.
    int exec() override;

    std::string baseUrl;

protected:
    bool DoDataExchange(bool saveAndValidate) override;
    void OnInitDialog();
    void OnOK() override;
    // Esc, Cancel and the close box end the dialog, except while a command is under way.
    void OnCancel() override;

private:
    std::unique_ptr<Ui::DdnsDialog> ui;
};
