#include "NetworkSettingsDlg.h"

#include "CameraList.h"
#include "CameraReaches.h"
#include "DataExchange.h"
#include "FixedAddressCheck.h"
#include "IpAddressCtrl.h"
#include "ReadOnlyField.h"
#include "ScreenFit.h"
#include "WlanSubmit.h"
#include "ui_NetworkSettingsDlg.h"

namespace {

// What a flagged camera's warning means for the command sent from this window.
const char16_t* const kConflictNote =
    u"Another camera answers at this address: the command may reach that camera instead.";
const char16_t* const kOtherSubnetNote =
    u"This camera is on another subnet than this computer: the command may not reach it.";

} // namespace

NetworkSettingsDlg::NetworkSettingsDlg(CredentialsPrompt& credentialsPrompt,
                                       const CameraAddresses& camera_, std::string& typedName,
                                       CameraReaches& reaches_, QWidget* parent)
    : CommandDialog(kWlanRequestBlockSize, credentialsPrompt, parent),
      ui(std::make_unique<Ui::NetworkSettingsDlg>()), camera(camera_), cameraName(typedName),
      reaches(reaches_)
{
    ui->setupUi(this);
    NameAddressFields(*this);
    cameraMac = camera.macText;

    ui->ipAddress->SetAddress(camera.ip);
    ui->netmaskAddress->SetAddress(camera.netmask);
    ui->gatewayAddress->SetAddress(camera.gateway);
    ui->macEdit->setText(QString::fromStdString(camera.macText));
    SetFieldReadOnly(*ui->macEdit, true);
    ShowCamera();
    ShowWaitsIn(*ui->waitLine, *ui->closeButton);
    FitLaidOutWindowToScreen(*this);
    UpdateData(false);

    connect(ui->dhcpCheck, &QCheckBox::clicked, this, &NetworkSettingsDlg::OnDhcp);
    connect(ui->submitButton, &QPushButton::clicked, this, &NetworkSettingsDlg::OnSubmit);
    connect(ui->closeButton, &QPushButton::clicked, this, &NetworkSettingsDlg::reject);
    connect(ui->reachButton, &QPushButton::clicked, this, [this] {
        reaches.Reach(*this, camera);
        ShowNote();
    });
    connect(&reaches, &CameraReaches::NoteChanged, this, [this](const CameraMac& mac) {
        if (mac == camera.mac) {
            ShowNote();
        }
    });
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

void NetworkSettingsDlg::ShowCamera()
{
    setWindowTitle(QString::fromStdString(camera.rowText) + QStringLiteral(" - Network settings"));
    ui->statusIp->setText(DottedQString(camera.ip));
    ui->statusNetmask->setText(DottedQString(camera.netmask));
    ui->statusGateway->setText(DottedQString(camera.gateway));
    ShowNote();
}

void NetworkSettingsDlg::FollowCamera()
{
    {
        // The receive thread rewrites entries at any time.
        const CameraListLock lock;
        for (const CameraEntry* entry = CameraList.head; entry != nullptr; entry = entry->next) {
            if (entry->mac == camera.mac) {
                camera = AddressesOf(*entry);
                break;
            }
        }
    }
    ShowCamera();
}

void NetworkSettingsDlg::ShowNote()
{
    // A flagged camera's warning, which its row shows as an icon, in words here too. A conflict
    // is what keeps the command from its camera, wherever the camera is.
    QString note;
    if (const std::optional<QString> reached = reaches.NoteOf(camera.mac)) {
        note = *reached;
    } else if (!camera.warning.isEmpty()) {
        const QString meaning = QString::fromUtf16(camera.sharesAddress ? kConflictNote
                                                   : camera.otherSubnet ? kOtherSubnetNote
                                                                        : u"");
        note = (camera.warning + QLatin1Char('\n') + meaning).trimmed();
    }
    ui->subnetNote->setText(note);
    ui->subnetNote->setAccessibleDescription(note);
    ui->subnetNote->setVisible(!note.isEmpty());
    ui->reachButton->setVisible(reaches.CanReach(camera));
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
    if (useDhcp == 0 &&
        !ConfirmFixedAddress(*this, {*ui->ipAddress, *ui->netmaskAddress, *ui->gatewayAddress},
                             camera.ip, camera.interfaceName)) {
        return;
    }
    WlanSettings settings;
    settings.useDhcp = useDhcp;
    settings.cameraName = cameraName;
    settings.ip = ui->ipAddress->GetAddress();
    settings.netmask = ui->netmaskAddress->GetAddress();
    settings.gateway = ui->gatewayAddress->GetAddress();
    if (SubmitWlanSettings(*this, camera.baseUrl, settings, [this] { FollowCamera(); })) {
        accept();
    }
}

void NetworkSettingsDlg::OnOK()
{
    OnSubmit();
}

void NetworkSettingsDlg::done(int result)
{
    // However the window closes, the name typed stays for the camera's next opening.
    UpdateData(true);
    CommandDialog::done(result);
}
