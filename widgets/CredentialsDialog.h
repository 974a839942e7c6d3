#pragma once

#include "CredentialsPrompt.h"

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class CredentialsDialog;
}

// The application's credentials prompt: user name and masked password for the host and realm
// that refused a request. Ask may be called on any thread; the dialog always runs on the
// thread the object lives on (the GUI thread).
class CredentialsDialog : public QDialog, public CredentialsPrompt
{
    Q_OBJECT

public:
    explicit CredentialsDialog(QWidget* parent = nullptr);
    ~CredentialsDialog() override;

    std::optional<Credentials> Ask(const std::string& host, const std::string& realm) override;

protected:
    void DoDataExchange(bool saveAndValidate);

private:
    std::optional<Credentials> AskHere(const std::string& host, const std::string& realm);
    void ForgetPassword();

    std::unique_ptr<Ui::CredentialsDialog> ui;
    QString hostText;
    QString realmText;
    QString user;
    QString password; // held only while the dialog is up
};
