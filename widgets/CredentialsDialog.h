#pragma once

#include "CredentialsPrompt.h"

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
namespace Ui {
class CredentialsDialog;
}

// The application's credentials prompt: user name and masked password for the host and realm
// that refused a request. Like every widget it lives on the GUI thread, where the request job
// shows the prompt for its worker, so Ask is called there only.
class CredentialsDialog : public QDialog, public CredentialsPrompt
{
    Q_OBJECT

public:
    explicit CredentialsDialog(QWidget* parent = nullptr);
    ~CredentialsDialog() override;

    std::optional<Credentials> Ask(const std::string& host, const std::string& realm,
                                   bool refused) override;

private:
    void BuildControls();
    // Device texts are shown as they stand, never as markup, and cut in the middle when long.
    static void ShowDeviceText(QLabel& label, const std::string& text);
    void TakePassword(std::string& password);
    void ForgetPassword();

    std::unique_ptr<Ui::CredentialsDialog> ui;
    QString user; // offered again at the next prompt
};
