/*
 * Edits one camera's advanced settings in a dialog. Two tables pair control ids with members of
 * the values, and ShowValues and TakeValues walk them to copy one way or the other. The dial, save
 * and OK buttons take the controls' values first, so that the functions that act on them work with
 * what the user sees. The DDNS button leaves the values alone and opens a window of its own.
 */
#include "AdvanceCfgWindow.h"

#include "DdnsWindow.h"
#include "SettingsResources.h"
#include "WideText.h"

namespace {

// Each text field with its member and its limit.
struct TextField
{
    int id;
    std::string AdvanceCfgValues::*member;
    int limit;
};
// A row here is all a text field needs to be limited, shown and taken.
constexpr TextField kTextFields[] = {
    {IDC_ADV_DNS0, &AdvanceCfgValues::dns0, kDnsLimit},
    {IDC_ADV_DNS1, &AdvanceCfgValues::dns1, kDnsLimit},
    {IDC_ADV_DNS2, &AdvanceCfgValues::dns2, kDnsLimit},
    {IDC_ADV_PPPOE_USER, &AdvanceCfgValues::pppoeUser, kPppoeUserLimit},
    {IDC_ADV_PPPOE_PASSWORD, &AdvanceCfgValues::pppoePassword, kPppoePasswordLimit},
    {IDC_ADV_MAIL_SERVER, &AdvanceCfgValues::mailServer, kMailServerLimit},
    {IDC_ADV_MAIL_USER, &AdvanceCfgValues::mailUser, kMailUserLimit},
    {IDC_ADV_MAIL_PASSWORD, &AdvanceCfgValues::mailPassword, kMailPasswordLimit},
    {IDC_ADV_SENDER, &AdvanceCfgValues::sender, kSenderLimit},
    {IDC_ADV_RECEIVER, &AdvanceCfgValues::receiver, kReceiverLimit},
    {IDC_ADV_SUBJECT, &AdvanceCfgValues::subject, kSubjectLimit},
};

struct CheckField
{
    int id;
    // Any value but 0 shows as checked, and it is taken back as 0 or 1: a 2 comes back as 1.
    std::int32_t AdvanceCfgValues::*member;
};
constexpr CheckField kCheckFields[] = {
    {IDC_ADV_DHCP, &AdvanceCfgValues::useDhcp},
    {IDC_ADV_DIAL_ON_POWER_UP, &AdvanceCfgValues::dialOnPowerUp},
    {IDC_ADV_SEND_MAIL, &AdvanceCfgValues::sendMail},
    {IDC_ADV_MAIL_PASSWORD_ON, &AdvanceCfgValues::mailPasswordOn},
};

} // namespace

// The prompt, the values and the DDNS settings are held by reference: they must outlive the
// window, and edits reach the caller's own objects.
AdvanceCfgWindow::AdvanceCfgWindow(CredentialsPrompt& prompt_, AdvanceCfgValues& values_,
                                   DdnsSettings& ddns_, std::string baseUrl_,
                                   std::string cameraName_, std::string cameraMac_)
    : CommandWindow(kAdvanceCfgBlockSize, prompt_), prompt(prompt_), values(values_), ddns(ddns_),
      baseUrl(std::move(baseUrl_)), cameraName(std::move(cameraName_))
{
    // A member of the base class, which this constructor's initializer list cannot name.
    cameraMac = std::move(cameraMac_);
}

void AdvanceCfgWindow::OnInit()
{
    for (const TextField& field : kTextFields) {
        LimitItem(field.id, field.limit);
    }
    ShowValues();
    SetWindowTextW(Handle(), WideFromLatin1(AdvanceCfgTitle(baseUrl, cameraName)).c_str());
}

void AdvanceCfgWindow::ShowValues()
{
    for (const TextField& field : kTextFields) {
        SetItemBytes(field.id, values.*field.member);
    }
    for (const CheckField& field : kCheckFields) {
        SetChecked(field.id, values.*field.member != 0);
    }
    // The password can be edited only while its check box is on. TakeValues reads the field either
    // way.
    SendMessageW(Item(IDC_ADV_MAIL_PASSWORD), EM_SETREADONLY, values.mailPasswordOn == 0, 0);
}

bool AdvanceCfgWindow::TakeValues()
{
    // Filled as a copy, so that a text that cannot be taken leaves all the values as they were.
    AdvanceCfgValues taken = values;
    for (const TextField& field : kTextFields) {
        const std::optional<std::string> text = ItemBytes(field.id);
        if (!text) {
            return false;
        }
        taken.*field.member = *text;
    }
    for (const CheckField& field : kCheckFields) {
        taken.*field.member = IsChecked(field.id) ? 1 : 0;
    }
    values = taken;
    return true;
}

void AdvanceCfgWindow::OnCommand(int id, int code)
{
    if (code != BN_CLICKED) {
        return;
    }
    switch (id) {
    case IDC_ADV_MAIL_PASSWORD_ON:
        // Taking first keeps what was typed in the other fields; showing again then updates the
        // password field's read-only state.
        if (TakeValues()) {
            ShowValues();
        }
        break;
    case IDC_ADV_DIAL_NOW:
        if (TakeValues()) {
            const HWND button = Item(IDC_ADV_DIAL_NOW);
            wchar_t shown[64] = {};
            GetWindowTextW(button, shown, 64);
            // The button's caption goes in and the caption to show next comes out. One that cannot
            // be converted goes in as an empty text.
            const std::string after =
                DialOrDisconnect(*this, baseUrl, values, Latin1FromWide(shown).value_or(""));
            SetWindowTextW(button, WideFromLatin1(after).c_str());
        }
        break;
    case IDC_ADV_SAVE_PPPOE:
        if (TakeValues()) {
            SavePppoeSettings(*this, baseUrl, values);
        }
        break;
    case IDC_ADV_DDNS_SETTING:
        OnDdnsSetting();
        break;
    case IDOK:
        // A text that cannot be taken keeps the window open.
        if (TakeValues()) {
            SaveAdvancedSettings(*this, baseUrl, values);
            End(IDOK);
        }
        break;
    default:
        CommandWindow::OnCommand(id, code);
    }
}

void AdvanceCfgWindow::OnDdnsSetting()
{
    // The DDNS window opens only once its settings have been fetched.
    if (!FetchDdnsSettings(*this, baseUrl, ddns)) {
        return;
    }
    DdnsWindow(prompt, ddns, baseUrl, cameraMac).RunModal(IDD_DDNS_SETTING, Handle());
}
