#include "CommandDialog.h"

#include "FailureText.h"
#include "MessageBox.h"

CommandDialog::CommandDialog(int requestBlockSize, CredentialsPrompt& credentialsPrompt,
                             QWidget* parent)
    : FrameworkDialog(parent), RequestJob(requestBlockSize, credentialsPrompt)
{}

void CommandDialog::ShowOutcome(bool succeeded, const QString& success, const QString& failure)
{
    if (succeeded) {
        MessageBox::Show(this, MessageBox::Information, success);
    } else {
        ShowFailure(failure);
    }
}

void CommandDialog::ShowFailure(const QString& failure)
{
    const QString cause = FailureLine(requestUrl, lastFailure);
    MessageBox::Show(this, MessageBox::Warning,
                     cause.isEmpty() ? failure : failure + u'\n' + cause);
}

void CommandDialog::done(int result)
{
    if (!IsRunning()) {
        FrameworkDialog::done(result);
    }
}
