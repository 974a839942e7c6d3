/*
 * Runs the dialog in which one camera's name and addressing are edited and sent. The window works
 * on its own copy of the camera's data: OnInit fills the editable fields from it, while ShowCamera
 * fills the title, status and note, and runs again after FollowCamera has refreshed the copy.
 * OnSubmit gathers the fields, has a fixed address confirmed and sends them, ending the dialog
 * only on success. The typed name belongs to the caller and is held by reference, so it must
 * outlive the window.
 */
#include "NetworkSettingsWindow.h"

#include "CameraList.h"
#include "CameraText.h"
#include "FixedAddressCheck.h"
#include "IpAddressField.h"
#include "NetworkSettingsNote.h"
#include "SettingsResources.h"
#include "WideText.h"

NetworkSettingsWindow::NetworkSettingsWindow(CredentialsPrompt& credentialsPrompt,
                                             const CameraAddresses& camera_,
                                             std::string& typedName_)
    : CommandWindow(kWlanRequestBlockSize, credentialsPrompt), camera(camera_),
      typedName(typedName_)
{
    // Inherited, so it is assigned here and not in the initialiser list.
    cameraMac = camera.macText;
}

void NetworkSettingsWindow::OnInit()
{
    ShowWaitsIn(IDC_NET_WAIT, IDCANCEL);
    LimitItem(IDC_NET_NAME, kCameraNameLimit);
    SetItemBytes(IDC_NET_NAME, typedName);
    SetAddressField(Item(IDC_NET_IP), camera.ip);
    SetAddressField(Item(IDC_NET_NETMASK), camera.netmask);
    SetAddressField(Item(IDC_NET_GATEWAY), camera.gateway);
    SetItemText(IDC_NET_MAC, camera.macText);
    ShowCamera();
}

// Leaves the editable fields alone, so that a camera found at a new address doesn't overwrite what
// the user is entering.
void NetworkSettingsWindow::ShowCamera()
{
    SetWindowTextW(Handle(), WideFromUtf8(NetworkSettingsTitle(camera.rowText)).c_str());
    SetItemText(IDC_NET_STATUS_IP, DottedText(camera.ip));
    SetItemText(IDC_NET_STATUS_NETMASK, DottedText(camera.netmask));
    SetItemText(IDC_NET_STATUS_GATEWAY, DottedText(camera.gateway));
    SetItemText(IDC_NET_NOTE,
                CameraWarningNote(camera.warning, camera.sharesAddress, camera.otherSubnet));
}

void NetworkSettingsWindow::FollowCamera()
{
    {
        // The receive thread rewrites entries at any time.
        const CameraListLock lock;
        // Matched by MAC, since the address is what may have changed. If no entry matches, the
        // copy stays as it was.
        for (const CameraEntry* entry = CameraList.head; entry != nullptr; entry = entry->next) {
            if (entry->mac == camera.mac) {
                const CameraAddresses now = AddressesOf(*entry);
                camera.rowText = now.rowText;
                camera.baseUrl = now.baseUrl;
                camera.ip = now.ip;
                camera.netmask = now.netmask;
                camera.gateway = now.gateway;
                break;
            }
        }
    }
    // The lock is released by now, so the window calls don't hold up the receive thread.
    ShowCamera();
}

void NetworkSettingsWindow::SetAddressFieldsEnabled(bool enabled)
{
    EnableWindow(Item(IDC_NET_IP), enabled);
    EnableWindow(Item(IDC_NET_NETMASK), enabled);
    EnableWindow(Item(IDC_NET_GATEWAY), enabled);
}

void NetworkSettingsWindow::KeepTypedName()
{
    // When ItemBytes gives nothing, the name kept earlier stays.
    if (const std::optional<std::string> name = ItemBytes(IDC_NET_NAME)) {
        typedName = *name;
    }
}

void NetworkSettingsWindow::OnCommand(int id, int code)
{
    switch (id) {
    case IDC_NET_DHCP:
        // Disabled fields keep their contents, so clearing the box brings the addresses back as
        // they were.
        SetAddressFieldsEnabled(!IsChecked(IDC_NET_DHCP));
        break;
    // Enter outside the buttons submits, as in the finder's panel.
    case IDOK:
    case IDC_NET_SUBMIT:
        OnSubmit();
        break;
    case IDCANCEL:
        // However the window closes, the name typed stays for the camera's next opening.
        KeepTypedName();
        End(IDCANCEL);
        break;
    default:
        CommandWindow::OnCommand(id, code);
    }
}

void NetworkSettingsWindow::OnSubmit()
{
    const std::optional<std::string> name = ItemBytes(IDC_NET_NAME);
    // Without a name nothing is sent, and the window stays open.
    if (!name) {
        return;
    }
    // Kept before the checks below, so the name survives a refused address or a failed submission.
    typedName = *name;
    WlanSubmission settings;
    settings.useDhcp = IsChecked(IDC_NET_DHCP) ? 1 : 0;
    settings.cameraName = *name;
    settings.ip = GetAddressField(Item(IDC_NET_IP));
    settings.netmask = GetAddressField(Item(IDC_NET_NETMASK));
    settings.gateway = GetAddressField(Item(IDC_NET_GATEWAY));
    // The array is indexed by the value of AddressField, so its order must match that
    // enumeration's.
    const auto focusField = [this](AddressField field) {
        const int ids[] = {IDC_NET_IP, IDC_NET_NETMASK, IDC_NET_GATEWAY};
        FocusAddressField(Item(ids[static_cast<int>(field)]));
    };
    // With DHCP the confirmation is skipped, though the three addresses are still filled in. A
    // fixed address that isn't confirmed leaves the window open with its entries.
    if (settings.useDhcp == 0 &&
        !ConfirmFixedAddress(*this, {settings.ip, settings.netmask, settings.gateway}, camera.ip,
                             camera.interfaceName, focusField)) {
        return;
    }
    // The callback uses `this`, which is valid as long as it is called before SubmitWlanSettings
    // returns. A false result leaves the window open for another try.
    if (SubmitWlanSettings(*this, camera.baseUrl, cameraMac, settings,
                           [this] { FollowCamera(); })) {
        End(IDOK);
    }
}
