#pragma once

#include "CommandDialog.h"
#include "DdnsCommands.h"

#include <memory>
#include <string>

class CredentialsPrompt;
namespace Ui {
class DdnsDialog;
}

// The DDNS Setting dialog: shows the device's DDNS settings, fetched by the Advanced
// Configuration dialog, and sends them back with OK. The settings stay in the object between
// openings.
class CDDNS : public CommandDialog
{
    Q_OBJECT

public:
    explicit CDDNS(CredentialsPrompt& credentialsPrompt, QWidget* parent = nullptr);
    ~CDDNS() override;

    // Every opening starts with OnInitDialog.
    int exec() override;

    // What the dialog shows and sends.
    DdnsSettings settings;
    std::string baseUrl;

protected:
    bool DoDataExchange(bool saveAndValidate) override;
    void OnInitDialog();
    void OnOK() override;

private:
    std::unique_ptr<Ui::DdnsDialog> ui;
};
