#include "NetworkSettingsDlg.h"

#include "DataExchange.h"
#include "IpAddressCtrl.h"
#include "ScreenFit.h"
#include "WlanSubmit.h"
#include "ui_NetworkSettingsDlg.h"

NetworkSettingsDlg::NetworkSettingsDlg(CredentialsPrompt& credentialsPrompt,
                                       const CameraAddresses& camera_, QWidget* parent)
    : CommandDialog(kWlanRequestBlockSize, credentialsPrompt, parent),
      ui(std::make_unique<Ui::NetworkSettingsDlg>()), camera(camera_)
{
    ui->setupUi(this);
    NameAddressFields(*this);
    setWindowTitle(QString::fromStdString(camera.rowText) + QStringLiteral(" - Network settings"));

    ui->ipAddress->SetAddress(camera.ip);
    ui->netmaskAddress->SetAddress(camera.netmask);
    ui->gatewayAddress->SetAddress(camera.gateway);
    ui->macEdit->setText(QString::fromStdString(camera.macText));
    ui->statusIp->setText(DottedQString(camera.ip));
    ui->statusNetmask->setText(DottedQString(camera.netmask));
    ui->statusGateway->setText(DottedQString(camera.gateway));
    // A flagged camera's warning, which its row shows as an icon, in words here too.
    if (!camera.warning.isEmpty()) {
        const QString note = camera.warning + QLatin1Char('\n') + ui->subnetNote->text();
        ui->subnetNote->setText(note);
        ui->subnetNote->setAccessibleDescription(note);
    }
    ui->subnetNote->setVisible(!camera.warning.isEmpty());
    ShowWaitsIn(*ui->waitLine);
    FitLaidOutWindowToScreen(*this);
    UpdateData(false);

    connect(ui->dhcpCheck, &QCheckBox::clicked, this, &NetworkSettingsDlg::OnDhcp);
    connect(ui->submitButton, &QPushButton::clicked, this, &NetworkSettingsDlg::OnSubmit);
    connect(ui->closeButton, &QPushButton::clicked, this, &NetworkSettingsDlg::reject);
}

NetworkSettingsDlg::~NetworkSettingsDlg() = default;

bool NetworkSettingsDlg::DoDataExchange(bool saveAndValidate)
{
    ExchangeText(saveAndValidate, *ui->nameEdit, cameraName);
    LimitText(saveAndValidate, *ui->nameEdit, kCameraNameLimit);
    ExchangeCheck(saveAndValidate, *ui->dhcpCheck, useDhcp);
    // The edit limit keeps the name within its limit, so taking the values cannot fail.
    return true;
}

void NetworkSettingsDlg::OnDhcp()
{
    SetAddressCtrlsEnabled(!ui->dhcpCheck->isChecked());
}

void NetworkSettingsDlg::SetAddressCtrlsEnabled(bool enabled)
{
    ui->ipAddress->setEnabled(enabled);
    ui->netmaskAddress->setEnabled(enabled);
    ui->gatewayAddress->setEnabled(enabled);
}

void NetworkSettingsDlg::OnSubmit()
{
    UpdateData(true);
    WlanSettings settings;
    settings.useDhcp = useDhcp;
    settings.cameraName = cameraName;
    settings.ip = ui->ipAddress->GetAddress();
    settings.netmask = ui->netmaskAddress->GetAddress();
    settings.gateway = ui->gatewayAddress->GetAddress();
    if (SubmitWlanSettings(*this, camera.baseUrl, settings)) {
        accept();
    }
}

void NetworkSettingsDlg::OnOK()
{
    OnSubmit();
}
