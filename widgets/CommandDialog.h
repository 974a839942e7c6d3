#pragma once

#include "FrameworkDialog.h"
#include "RequestJob.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <string>

class CredentialsPrompt;
class QLabel;
class QPushButton;

// A dialog that sends commands to a device through a request job of its own. While a command
// waits the window keeps painting but refuses to close: ending it then would pull the window
// away from under the handler that waits.
class CommandDialog : public FrameworkDialog, public RequestJob
{
public:
    CommandDialog(int requestBlockSize, CredentialsPrompt& credentialsPrompt,
                  QWidget* parent = nullptr);

    // Tells the user how the last command went: `success` with the information icon, or
    // `failure` with the warning icon and a second line that names the camera and the cause.
    void ShowOutcome(bool succeeded, const QString& success, const QString& failure);
    void ShowFailure(const QString& failure);

    // Accept, reject, Esc and the close box all end here.
    void done(int result) override;

protected:
    // While a command waits for its camera, `line` says which camera that is and the window's
    // buttons are disabled; the wait cursor is the request job's.
    void ShowWaitsIn(QLabel& line);

private:
    void WaitChanged(bool waiting) override;

    QLabel* waitLine = nullptr;
    // The buttons a wait disabled, to enable again after it.
    QList<QPointer<QPushButton>> disabledButtons;
};
