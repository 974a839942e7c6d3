#include "CommandDialog.h"

CommandDialog::CommandDialog(int requestBlockSize, CredentialsPrompt& credentialsPrompt,
                             QWidget* parent)
    : FrameworkDialog(parent), RequestJob(requestBlockSize, credentialsPrompt)
{}

void CommandDialog::done(int result)
{
    if (!IsRunning()) {
        FrameworkDialog::done(result);
    }
}
