#pragma once

#include "CredentialsPrompt.h"

// Asks for credentials with WinINet's own dialog, InternetErrorDlg, owned by the desktop
// window, for the request that the device (or a proxy) has just refused. The dialog stores what
// the user typed with the request; they are read back from it, so that the camera's accepted
// credentials can be kept as on every system. The dialog itself keeps nothing: its offer to save
// the password is turned off while it is shown.
class WinInetPrompt : public CredentialsPrompt
{
public:
    std::optional<Credentials> Ask(const std::string& host, const std::string& realm,
                                   bool refused) override;
};
