#include "AdvanceCfg.h"

#include "CommandMessages.h"
#include "DataExchange.h"
#include "DdnsCommands.h"
#include "DialogUnits.h"
#include "GroupBoxes.h"
#include "MessageBox.h"
#include "ReadOnlyField.h"
#include "ui_AdvanceCfg.h"

namespace {

// The dial button's two states, told apart by its text alone. The doubled ampersand is the
// stored text; the button shows a single one.
const QString kDialNowText = QStringLiteral("Save && Dial Now");
const QString kDisconnectText = QStringLiteral("Disconnect");

} // namespace

CAdvanceCfg::CAdvanceCfg(CredentialsPrompt& credentialsPrompt, QWidget* parent)
    : CommandDialog(1024, credentialsPrompt, parent), ddnsDialog(credentialsPrompt),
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
    valuesByCamera[cameraMac] = {*this, ddnsDialog.settings};
    const CameraValues& chosen = valuesByCamera[mac];
    static_cast<AdvanceCfgValues&>(*this) = chosen.advanced;
    ddnsDialog.settings = chosen.ddns;
    cameraMac = mac;
    ddnsDialog.cameraMac = mac;
}

void CAdvanceCfg::FillDdnsDialog(const std::string& replyBody)
{
    ParseDdnsReply(replyBody, ddnsDialog.settings);
}

bool CAdvanceCfg::DoDataExchange(bool saveAndValidate)
{
    ExchangeCheck(saveAndValidate, *ui->dhcpCheck, useDhcp);
    ExchangeText(saveAndValidate, *ui->dns0Edit, dns0);
    LimitText(saveAndValidate, *ui->dns0Edit, 30);
    ExchangeText(saveAndValidate, *ui->dns1Edit, dns1);
    LimitText(saveAndValidate, *ui->dns1Edit, 30);
    ExchangeText(saveAndValidate, *ui->dns2Edit, dns2);
    LimitText(saveAndValidate, *ui->dns2Edit, 30);
    ExchangeText(saveAndValidate, *ui->pppoeUserEdit, pppoeUser);
    LimitText(saveAndValidate, *ui->pppoeUserEdit, 30);
    ExchangeText(saveAndValidate, *ui->pppoePasswordEdit, pppoePassword);
    LimitText(saveAndValidate, *ui->pppoePasswordEdit, 50);
    ExchangeCheck(saveAndValidate, *ui->dialOnPowerUpCheck, dialOnPowerUp);
    ExchangeCheck(saveAndValidate, *ui->sendMailCheck, sendMail);
    ExchangeText(saveAndValidate, *ui->mailServerEdit, mailServer);
    LimitText(saveAndValidate, *ui->mailServerEdit, 30);
    ExchangeText(saveAndValidate, *ui->mailUserEdit, mailUser);
    LimitText(saveAndValidate, *ui->mailUserEdit, 30);
    ExchangeCheck(saveAndValidate, *ui->mailPasswordCheck, mailPasswordOn);
    mailPasswordEdit = ui->mailPasswordEdit;
    ExchangeText(saveAndValidate, *ui->mailPasswordEdit, mailPassword);
    LimitText(saveAndValidate, *ui->mailPasswordEdit, 50);
    ExchangeText(saveAndValidate, *ui->senderEdit, sender);
    LimitText(saveAndValidate, *ui->senderEdit, 30);
    ExchangeText(saveAndValidate, *ui->receiverEdit, receiver);
    LimitText(saveAndValidate, *ui->receiverEdit, 100);
    ExchangeText(saveAndValidate, *ui->subjectEdit, subject);
    LimitText(saveAndValidate, *ui->subjectEdit, 50);
    // The edit limits keep every value within its limit, so taking the values cannot fail.
    return true;
}

void CAdvanceCfg::OnInitDialog()
{
    // A new window starts from the template: the dial button is back at its first state.
    ui->dialNowButton->setText(kDialNowText);
    UpdateData(false);

    std::string title = baseUrl;
    if (!cameraName.empty()) {
        title += " (" + cameraName + ")";
    }
    title += "--Advanced Configuration...";
    setWindowTitle(Latin1Text(title));

    SetFieldReadOnly(*mailPasswordEdit, mailPasswordOn == 0);
    ui->okButton->setFocus();
}

void CAdvanceCfg::OnMailPassword()
{
    UpdateData(true);
    SetFieldReadOnly(*mailPasswordEdit, mailPasswordOn == 0);
    UpdateData(false);
}

void CAdvanceCfg::OnDialNow()
{
    UpdateData(true);
    const QString text = ui->dialNowButton->text();
    if (text == kDialNowText) {
        if (SendCommand(BuildPppoeUrl(baseUrl, "Connect", Pppoe()))) {
            ui->dialNowButton->setText(kDisconnectText);
        } else {
            ShowFailure(QStringLiteral("Save && Dial Error!      "));
        }
    } else if (text == kDisconnectText) {
        if (SendCommand(BuildPppoeDisconnectUrl(baseUrl))) {
            ui->dialNowButton->setText(kDialNowText);
        } else {
            ShowFailure(QStringLiteral("Disconnect Error!      "));
        }
    }
}

void CAdvanceCfg::OnSavePppoe()
{
    UpdateData(true);
    const bool saved = SendCommand(BuildPppoeUrl(baseUrl, "Set", Pppoe()));
    ShowOutcome(saved, QStringLiteral("Save dial setting Success!      "),
                QStringLiteral("Save dial setting Error!      "));
}

void CAdvanceCfg::OnDdnsSetting()
{
    ddnsDialog.baseUrl = baseUrl;
    if (!SendCommand(BuildGetDdnsUrl(baseUrl))) {
        ShowFailure(Latin1Text(kGetDdnsFailedMessage));
        return;
    }
    FillDdnsDialog(responseBody);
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
    UpdateData(true);
    const bool rebootNow =
        MessageBox::Ask(this,
                        QStringLiteral("The change will be effected after reboot!\n"
                                       "Do you want reboot now?      "),
                        QStringLiteral("Choice")) == MessageBox::Ok;
    const bool saved =
        SendCommand(BuildEthSetupUrl(baseUrl, useDhcp, dns0, dns1, dns2, rebootNow, Pppoe()));
    ShowOutcome(saved, Latin1Text(SaveSettingMessage(true)), Latin1Text(SaveSettingMessage(false)));
    FrameworkDialog::OnOK();
}

PppoeParams CAdvanceCfg::Pppoe() const
{
    PppoeParams params;
    params.pppoeUser = pppoeUser;
    params.pppoePassword = pppoePassword;
    params.sendMail = sendMail != 0;
    params.mailServer = mailServer;
    params.sender = sender;
    params.receiver = receiver;
    params.mailUser = mailUser;
    params.mailPassword = mailPassword;
    params.subject = subject;
    params.mailPasswordOn = mailPasswordOn != 0;
    params.dialOnPowerUp = dialOnPowerUp != 0;
    return params;
}
