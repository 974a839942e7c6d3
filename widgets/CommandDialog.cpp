#include "CommandDialog.h"

CommandDialog::CommandDialog(int requestBlockSize, CredentialsPrompt& credentialsPrompt,
                             QWidget* parent)
    : FrameworkDialog(parent), RequestJob(requestBlockSize, credentialsPrompt)
{}

bool CommandDialog::SendCommand(const std::string& url)
{
    lastError = 0;
    return Run(url) == 0 && lastError == 0;
}

void CommandDialog::done(int result)
{
    if (!IsRunning()) {
        FrameworkDialog::done(result);
    }
}
