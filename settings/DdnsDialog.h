#pragma once

#include "DdnsCommands.h"
#include "RequestJob.h"

#include <QDialog>
#include <memory>
#include <string>

class CredentialsPrompt;
namespace Ui {
class DdnsDialog;
}

// The DDNS Setting dialog: shows the device's DDNS settings, fetched by the Advanced
// Configuration dialog, and sends them back with OK. The settings stay in the object between
// openings.
class CDDNS : public QDialog, public RequestJob, public DdnsSettings
{
    Q_OBJECT

public:
    explicit CDDNS(CredentialsPrompt& credentialsPrompt, QWidget* parent = nullptr);
    ~CDDNS() override;

    // Every opening starts with OnInitDialog.
    int exec() override;
    // Esc, Cancel and the close box end the dialog, except while a command is under way.
    void reject() override;

    std::string baseUrl;

protected:
    void DoDataExchange(bool saveAndValidate);
    void OnInitDialog();
    void OnOK();

private:
    std::unique_ptr<Ui::DdnsDialog> ui;
};
