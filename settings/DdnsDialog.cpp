#include "DdnsDialog.h"

#include "DataExchange.h"
#include "DialogUnits.h"
#include "GroupBoxes.h"
#include "MessageBox.h"
#include "SendCommand.h"
#include "ui_DdnsDialog.h"

CDDNS::CDDNS(CredentialsPrompt& credentialsPrompt, QWidget* parent)
    : FrameworkDialog(parent), RequestJob(512, credentialsPrompt),
      ui(std::make_unique<Ui::DdnsDialog>())
{
    ui->setupUi(this);
    ApplyDialogUnits(*this);
    KeepGroupBoxesBelowControls(*this);
    connect(ui->okButton, &QPushButton::clicked, this, &CDDNS::OnOK);
    connect(ui->cancelButton, &QPushButton::clicked, this, &CDDNS::OnCancel);
}

CDDNS::~CDDNS() = default;

int CDDNS::exec()
{
    OnInitDialog();
    return FrameworkDialog::exec();
}

void CDDNS::OnCancel()
{
    // The window still paints while a command waits for the device; ending it then would
    // pull the dialog away from under the handler that sent the command.
    if (!IsRunning()) {
        FrameworkDialog::OnCancel();
    }
}

bool CDDNS::DoDataExchange(bool saveAndValidate)
{
    ExchangeCheck(saveAndValidate, *ui->enableCheck, enable);
    ExchangeText(saveAndValidate, *ui->domainNameEdit, domainName);
    ExchangeText(saveAndValidate, *ui->passEdit, pass);
    ExchangeText(saveAndValidate, *ui->proxyPassEdit, proxyPass);
    ExchangeText(saveAndValidate, *ui->proxyEdit, proxy);
    ExchangeText(saveAndValidate, *ui->proxyUserEdit, proxyUser);
    ExchangeText(saveAndValidate, *ui->infoEdit, info);
    ExchangeText(saveAndValidate, *ui->userEdit, user);
    // No control has a limit or a rule: an exchange cannot fail.
    return true;
}

void CDDNS::OnInitDialog()
{
    UpdateData(false);
    ui->okButton->setFocus();
}

void CDDNS::OnOK()
{
    UpdateData(true);
    const bool saved = SendCommand(*this, BuildSetDdnsUrl(baseUrl, *this));
    MessageBox::Show(this, saved ? QStringLiteral("Save setting Success!      ")
                                 : QStringLiteral("Save setting Error!      "));
    FrameworkDialog::OnOK();
}
