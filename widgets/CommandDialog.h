#pragma once

#include "FrameworkDialog.h"
#include "RequestJob.h"

#include <string>

class CredentialsPrompt;

// A dialog that sends commands to a device through a request job of its own. While a command
// waits the window keeps painting but refuses to close: ending it then would pull the window
// away from under the handler that waits.
class CommandDialog : public FrameworkDialog, public RequestJob
{
public:
    CommandDialog(int requestBlockSize, CredentialsPrompt& credentialsPrompt,
                  QWidget* parent = nullptr);

    // Accept, reject, Esc and the close box all end here.
    void done(int result) override;
};
