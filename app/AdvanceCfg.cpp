/*
 * Moves one camera's wired, PPPoE and mail settings between this object's members, the form's
 * controls and the device. SelectCamera puts the right camera's values in the members, exec copies
 * them into the controls through OnInitDialog, and each button handler copies the controls back
 * with UpdateData(true) before it sends anything. The DDNS dialog is a member whose settings are
 * switched together with these, so SelectCamera has to come before either window is opened.
 */
#include "AdvanceCfg.h"

#include "DataExchange.h"
#include "DialogUnits.h"
#include "GroupBoxes.h"
#include "ReadOnlyField.h"
#include "ui_AdvanceCfg.h"

CAdvanceCfg::CAdvanceCfg(CredentialsPrompt& credentialsPrompt, QWidget* parent)
    : CommandDialog(kAdvanceCfgBlockSize, credentialsPrompt, parent), ddnsDialog(credentialsPrompt),
      ui(std::make_unique<Ui::AdvanceCfg>())
{
    ui->setupUi(this);
    ApplyDialogUnits(*this);
    KeepGroupBoxesBelowControls(*this);
    ShowWaitsIn(*ui->waitLine, *ui->cancelButton);
    SetFieldReadOnly(*ui->mailPasswordEdit, mailPasswordOn == 0);
    // Transient for this window; given its parent after the layout, which moves controls.
    ddnsDialog.setParent(this, ddnsDialog.windowFlags());
    connect(ui->okButton, &QPushButton::clicked, this, &CAdvanceCfg::OnOK);
    connect(ui->cancelButton, &QPushButton::clicked, this, &CAdvanceCfg::OnCancel);
    connect(ui->mailPasswordCheck, &QCheckBox::clicked, this, &CAdvanceCfg::OnMailPassword);
    connect(ui->dialNowButton, &QPushButton::clicked, this, &CAdvanceCfg::OnDialNow);
    connect(ui->savePppoeButton, &QPushButton::clicked, this, &CAdvanceCfg::OnSavePppoe);
    connect(ui->ddnsSettingButton, &QPushButton::clicked, this, &CAdvanceCfg::OnDdnsSetting);
}

CAdvanceCfg::~CAdvanceCfg() = default;

// OnInitDialog runs on each call, not once per object, because the same dialog object is opened
// again for other cameras and its controls would still show the earlier values.
int CAdvanceCfg::exec()
{
    OnInitDialog();
    return FrameworkDialog::exec();
}

void CAdvanceCfg::SelectCamera(const std::string& mac, const std::string& cameraBaseUrl)
{
    baseUrl = cameraBaseUrl;
    if (mac == cameraMac) {
        return;
    }
    // Switch takes the old camera's MAC address with its values and gives back those for the new
    // one, so it must run before the members are overwritten. With the same MAC address only the
    // base URL changes, which keeps the values when a camera has moved to another address.
    const CameraSettingsKeeper::Values chosen =
        camerasSettings.Switch(cameraMac, {*this, ddnsDialog.settings}, mac);
    static_cast<AdvanceCfgValues&>(*this) = chosen.advanced;
    ddnsDialog.settings = chosen.ddns;
    cameraMac = mac;
    ddnsDialog.cameraMac = mac;
}

bool CAdvanceCfg::DoDataExchange(bool saveAndValidate)
{
    ExchangeCheck(saveAndValidate, *ui->dhcpCheck, useDhcp);
    ExchangeText(saveAndValidate, *ui->dns0Edit, dns0);
    LimitText(saveAndValidate, *ui->dns0Edit, kDnsLimit);
    ExchangeText(saveAndValidate, *ui->dns1Edit, dns1);
    LimitText(saveAndValidate, *ui->dns1Edit, kDnsLimit);
    ExchangeText(saveAndValidate, *ui->dns2Edit, dns2);
    LimitText(saveAndValidate, *ui->dns2Edit, kDnsLimit);
    ExchangeText(saveAndValidate, *ui->pppoeUserEdit, pppoeUser);
    LimitText(saveAndValidate, *ui->pppoeUserEdit, kPppoeUserLimit);
    ExchangeText(saveAndValidate, *ui->pppoePasswordEdit, pppoePassword);
    LimitText(saveAndValidate, *ui->pppoePasswordEdit, kPppoePasswordLimit);
    ExchangeCheck(saveAndValidate, *ui->dialOnPowerUpCheck, dialOnPowerUp);
    ExchangeCheck(saveAndValidate, *ui->sendMailCheck, sendMail);
    ExchangeText(saveAndValidate, *ui->mailServerEdit, mailServer);
    LimitText(saveAndValidate, *ui->mailServerEdit, kMailServerLimit);
    ExchangeText(saveAndValidate, *ui->mailUserEdit, mailUser);
    LimitText(saveAndValidate, *ui->mailUserEdit, kMailUserLimit);
    ExchangeCheck(saveAndValidate, *ui->mailPasswordCheck, mailPasswordOn);
    // OnInitDialog and OnMailPassword use this pointer right after UpdateData, which sets it here;
    // until the first exchange it is null.
    mailPasswordEdit = ui->mailPasswordEdit;
    ExchangeText(saveAndValidate, *ui->mailPasswordEdit, mailPassword);
    LimitText(saveAndValidate, *ui->mailPasswordEdit, kMailPasswordLimit);
    ExchangeText(saveAndValidate, *ui->senderEdit, sender);
    LimitText(saveAndValidate, *ui->senderEdit, kSenderLimit);
    ExchangeText(saveAndValidate, *ui->receiverEdit, receiver);
    LimitText(saveAndValidate, *ui->receiverEdit, kReceiverLimit);
    ExchangeText(saveAndValidate, *ui->subjectEdit, subject);
    LimitText(saveAndValidate, *ui->subjectEdit, kSubjectLimit);
    // The edit limits keep every value within its limit, so taking the values cannot fail.
    return true;
}

void CAdvanceCfg::OnInitDialog()
{
    // A new window starts from the template: the dial button is back at its first state.
    ui->dialNowButton->setText(Latin1Text(kDialNowText));
    UpdateData(false);

    setWindowTitle(Latin1Text(AdvanceCfgTitle(baseUrl, cameraName)));

    SetFieldReadOnly(*mailPasswordEdit, mailPasswordOn == 0);
    ui->okButton->setFocus();
}

void CAdvanceCfg::OnMailPassword()
{
    // The check box state has to reach mailPasswordOn before it decides whether the password field
    // is read-only.
    UpdateData(true);
    SetFieldReadOnly(*mailPasswordEdit, mailPasswordOn == 0);
    UpdateData(false);
}

void CAdvanceCfg::OnDialNow()
{
    UpdateData(true);
    // The button's text is its state: the current text goes in and the text for the next state
    // comes back, so a changed label also changes what the next click asks for.
    ui->dialNowButton->setText(Latin1Text(
        DialOrDisconnect(*this, baseUrl, *this, Latin1Bytes(ui->dialNowButton->text()))));
}

void CAdvanceCfg::OnSavePppoe()
{
    UpdateData(true);
    SavePppoeSettings(*this, baseUrl, *this);
}

void CAdvanceCfg::OnDdnsSetting()
{
    // CameraMenu calls this without opening this window, so it relies only on baseUrl and the
    // members, not on OnInitDialog having run. A failed fetch leaves the DDNS dialog closed.
    ddnsDialog.baseUrl = baseUrl;
    if (!FetchDdnsSettings(*this, baseUrl, ddnsDialog.settings)) {
        return;
    }
    // Transient for this window when it is open, else for the one that opened it: a window
    // that was never shown cannot hold another over it.
    QWidget* const over = isVisible() ? this : parentWidget();
    if (ddnsDialog.parentWidget() != over) {
        ddnsDialog.setParent(over, ddnsDialog.windowFlags());
    }
    ddnsDialog.exec();
}

void CAdvanceCfg::OnOK()
{
    // The save reads the members, so the controls are taken first; the base class then ends the
    // dialog.
    UpdateData(true);
    SaveAdvancedSettings(*this, baseUrl, *this);
    FrameworkDialog::OnOK();
}
