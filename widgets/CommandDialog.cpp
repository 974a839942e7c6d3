#include "CommandDialog.h"

#include "FailureText.h"
#include "MessageBox.h"

#include <QLabel>
#include <QPushButton>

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

void CommandDialog::ShowWaitsIn(QLabel& line)
{
    waitLine = &line;
    // Hidden while nothing waits, out of a screen reader's way, with its room kept so that the
    // window keeps its size; one line of the label's face high, and as wide as the window.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    policy.setRetainSizeWhenHidden(true);
    line.setSizePolicy(policy);
    line.setMinimumHeight(line.fontMetrics().height());
    line.hide();
}

void CommandDialog::WaitChanged(bool waiting)
{
    if (waitLine == nullptr) {
        return;
    }
    if (waiting) {
        waitLine->setText(QStringLiteral("Sending to %1\u2026").arg(CameraOf(requestUrl)));
        waitLine->show();
        for (QPushButton* button : findChildren<QPushButton*>()) {
            // Buttons of the window's own dialogs are theirs.
            if (button->window() == this && button->isEnabled()) {
                button->setEnabled(false);
                disabledButtons << button;
            }
        }
        return;
    }
    waitLine->hide();
    waitLine->clear();
    for (const QPointer<QPushButton>& button : std::as_const(disabledButtons)) {
        if (button) {
            button->setEnabled(true);
        }
    }
    disabledButtons.clear();
}
