/*
 * Shows a camera's DDNS settings in a dialog and sends them back when the user accepts. The
 * settings member is the only store between openings: exec fills the controls from it, and OnOK
 * reads them back into it before sending.
 */
#include "DdnsDialog.h"

#include "AdvancedSettings.h"
#include "DataExchange.h"
#include "DialogUnits.h"
#include "GroupBoxes.h"
#include "ReadOnlyField.h"
#include "ui_DdnsDialog.h"

CDDNS::CDDNS(CredentialsPrompt& credentialsPrompt, QWidget* parent)
    : CommandDialog(kDdnsBlockSize, credentialsPrompt, parent),
      ui(std::make_unique<Ui::DdnsDialog>())
{
    ui->setupUi(this);
    ApplyDialogUnits(*this);
    KeepGroupBoxesBelowControls(*this);
    ShowWaitsIn(*ui->waitLine, *ui->cancelButton);
    // What the camera reports of its state; it is never sent.
    SetFieldReadOnly(*ui->infoEdit, true);
    connect(ui->okButton, &QPushButton::clicked, this, &CDDNS::OnOK);
    connect(ui->cancelButton, &QPushButton::clicked, this, &CDDNS::OnCancel);
}

// Defined here because unique_ptr needs the complete Ui::DdnsDialog to delete it, and the header
// only declares that class.
CDDNS::~CDDNS() = default;

int CDDNS::exec()
{
    // Refills the controls at each opening, so edits dropped by an earlier Cancel do not reappear.
    OnInitDialog();
    return FrameworkDialog::exec();
}

bool CDDNS::DoDataExchange(bool saveAndValidate)
{
    ExchangeCheck(saveAndValidate, *ui->enableCheck, settings.enable);
    ExchangeText(saveAndValidate, *ui->domainNameEdit, settings.domainName);
    ExchangeText(saveAndValidate, *ui->passEdit, settings.pass);
    ExchangeText(saveAndValidate, *ui->proxyPassEdit, settings.proxyPass);
    ExchangeText(saveAndValidate, *ui->proxyEdit, settings.proxy);
    ExchangeText(saveAndValidate, *ui->proxyUserEdit, settings.proxyUser);
    ExchangeText(saveAndValidate, *ui->infoEdit, settings.info);
    ExchangeText(saveAndValidate, *ui->userEdit, settings.user);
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
    // Must come before the send, which takes its values from settings and not from the controls.
    UpdateData(true);
    SaveDdnsSettings(*this, baseUrl, settings);
    FrameworkDialog::OnOK();
}
