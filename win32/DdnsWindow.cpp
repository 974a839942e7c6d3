/*
 * Fills a dialog from the caller's DdnsSettings and, on OK, writes the edited values back into
 * that same object and sends them through SaveDdnsSettings. The object is held by reference, so it
 * must outlive the window. Any other command goes to CommandWindow, where Cancel ends the window
 * without a change.
 */
#include "DdnsWindow.h"

#include "AdvancedSettings.h"
#include "SettingsResources.h"

DdnsWindow::DdnsWindow(CredentialsPrompt& credentialsPrompt, DdnsSettings& settings_,
                       std::string baseUrl_, std::string cameraMac_)
    : CommandWindow(kDdnsBlockSize, credentialsPrompt), settings(settings_),
      baseUrl(std::move(baseUrl_))
{
    // Inherited, so it cannot go in the initialiser list.
    cameraMac = std::move(cameraMac_);
}

void DdnsWindow::OnInit()
{
    SetChecked(IDC_DDNS_ENABLE, settings.enable != 0);
    SetItemBytes(IDC_DDNS_DOMAIN_NAME, settings.domainName);
    SetItemBytes(IDC_DDNS_PASS, settings.pass);
    SetItemBytes(IDC_DDNS_PROXY_PASS, settings.proxyPass);
    SetItemBytes(IDC_DDNS_PROXY, settings.proxy);
    SetItemBytes(IDC_DDNS_PROXY_USER, settings.proxyUser);
    SetItemBytes(IDC_DDNS_INFO, settings.info);
    SetItemBytes(IDC_DDNS_USER, settings.user);
}

void DdnsWindow::OnCommand(int id, int code)
{
    if (id != IDOK) {
        CommandWindow::OnCommand(id, code);
        return;
    }
    // Edits go into a copy: a field that ItemBytes refuses on the way leaves `settings` untouched
    // and the window open.
    DdnsSettings confirmed = settings;
    confirmed.enable = IsChecked(IDC_DDNS_ENABLE) ? 1 : 0;
    // The state is the camera's to say, and is never sent.
    const std::pair<int, std::string*> fields[] = {
        {IDC_DDNS_DOMAIN_NAME, &confirmed.domainName}, {IDC_DDNS_PASS, &confirmed.pass},
        {IDC_DDNS_PROXY_PASS, &confirmed.proxyPass},   {IDC_DDNS_PROXY, &confirmed.proxy},
        {IDC_DDNS_PROXY_USER, &confirmed.proxyUser},   {IDC_DDNS_USER, &confirmed.user},
    };
    for (const auto& [field, member] : fields) {
        const std::optional<std::string> text = ItemBytes(field);
        if (!text) {
            return;
        }
        *member = *text;
    }
    settings = confirmed;
    SaveDdnsSettings(*this, baseUrl, settings);
    End(IDOK);
}
