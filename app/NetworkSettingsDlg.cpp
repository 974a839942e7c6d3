/*
 * Lets the user edit one camera's name and wireless addressing and sends them together. The window
 * works from its own copy of the camera's data; only FollowCamera goes back to the shared list,
 * under its lock. Submit reads the widgets, checks the addresses when DHCP is off, then sends;
 * success closes the window, while a camera that moved refreshes the copy and the status lines.
 * The typed name is written straight into the caller's string, which must outlive the window.
 */
#include "NetworkSettingsDlg.h"

#include "CameraList.h"
#include "CameraReaches.h"
#include "CameraText.h"
#include "DataExchange.h"
#include "FixedAddressCheck.h"
#include "IpAddressCtrl.h"
#include "NetworkSettingsNote.h"
#include "ReadOnlyField.h"
#include "ScreenFit.h"
#include "WlanSubmit.h"
#include "ui_NetworkSettingsDlg.h"

namespace {

QString DottedQString(const std::array<std::uint8_t, 4>& address)
{
    return QString::fromStdString(DottedText(address));
}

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
    // Puts the name last typed into its box and leaves DHCP unticked, since useDhcp starts at 0;
    // the address fields therefore start enabled.
    UpdateData(false);

    connect(ui->dhcpCheck, &QCheckBox::clicked, this, &NetworkSettingsDlg::OnDhcp);
    connect(ui->submitButton, &QPushButton::clicked, this, &NetworkSettingsDlg::OnSubmit);
    connect(ui->closeButton, &QPushButton::clicked, this, &NetworkSettingsDlg::reject);
    connect(ui->reachButton, &QPushButton::clicked, this, [this] {
        reaches.Reach(*this, camera);
        ShowNote();
    });
    // The signal can concern another camera, so the MAC decides whether this window's note is
    // redrawn.
    connect(&reaches, &CameraReaches::NoteChanged, this, [this](const CameraMac& mac) {
        if (mac == camera.mac) {
            ShowNote();
        }
    });
}

// Defined here, where the Ui class is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
NetworkSettingsDlg::~NetworkSettingsDlg() = default;

// True copies the widgets into cameraName and useDhcp, false copies them back. The address fields
// take no part; OnSubmit reads them directly.
bool NetworkSettingsDlg::DoDataExchange(bool saveAndValidate)
{
    ExchangeText(saveAndValidate, *ui->nameEdit, cameraName);
    LimitText(saveAndValidate, *ui->nameEdit, kCameraNameLimit);
    ExchangeCheck(saveAndValidate, *ui->dhcpCheck, useDhcp);
    // The edit limit keeps the name within its limit, so taking the values cannot fail.
    return true;
}

// Leaves the editable address fields alone, so following a moved camera does not overwrite what
// the user is typing.
void NetworkSettingsDlg::ShowCamera()
{
    setWindowTitle(QString::fromStdString(NetworkSettingsTitle(camera.rowText)));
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
                // Replaces the whole copy, base URL included, so a later submit uses the refreshed
                // one. With no matching entry the old copy stays.
                camera = AddressesOf(*entry);
                break;
            }
        }
    }
    ShowCamera();
}

void NetworkSettingsDlg::ShowNote()
{
    // A flagged camera's warning, which its row shows as an icon, in words here too.
    QString note;
    // A note from reaches takes the place of the warning, even when it is empty; an empty note
    // hides the label.
    if (const std::optional<QString> reached = reaches.NoteOf(camera.mac)) {
        note = *reached;
    } else {
        note = QString::fromStdString(
            CameraWarningNote(camera.warning, camera.sharesAddress, camera.otherSubnet));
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
    WlanSubmission settings;
    settings.useDhcp = useDhcp;
    settings.cameraName = cameraName;
    settings.ip = ui->ipAddress->GetAddress();
    settings.netmask = ui->netmaskAddress->GetAddress();
    settings.gateway = ui->gatewayAddress->GetAddress();
    const auto focusField = [this](AddressField field) {
        // As Tab would: the first part of the address selected, so that typing replaces it.
        IpAddressCtrl* const fields[] = {ui->ipAddress, ui->netmaskAddress, ui->gatewayAddress};
        // The field's value is the index, so the array must keep the order of AddressField.
        fields[static_cast<int>(field)]->setFocus(Qt::TabFocusReason);
    };
    // With DHCP on the addresses are still passed along, but unchecked, so unusable ones do not
    // block the submit.
    if (useDhcp == 0 &&
        !ConfirmFixedAddress(*this, {settings.ip, settings.netmask, settings.gateway}, camera.ip,
                             camera.interfaceName, focusField)) {
        return;
    }
    if (SubmitWlanSettings(*this, camera.baseUrl, cameraMac, settings,
                           [this] { FollowCamera(); })) {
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
