#pragma once

#include "FrameworkDialog.h"
#include "RequestJob.h"
#include "WindowActions.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

class CredentialsPrompt;
class QLabel;
class QPushButton;
class WaitInput;

// A dialog that sends commands to a device through a request job of its own. While a command
// waits the window keeps painting and takes no input, except its close button, Esc and the
// close box, which stop the wait as the watchdog does; the window stays open to say how the
// command went. The logic behind the window acts through it.
class CommandDialog : public FrameworkDialog, public RequestJob, public WindowActions
{
public:
    CommandDialog(int requestBlockSize, CredentialsPrompt& credentialsPrompt,
                  QWidget* parent = nullptr);
    ~CommandDialog() override;

    bool SendCommand(const std::string& url) override;
    FailureCause LastFailure() const override { return lastFailure; }
    std::string ResponseBody() const override { return responseBody; }
    bool Ask(const std::string& text, const std::string& caption) override;
    // Information with its icon, a warning with the warning icon.
    void Tell(Tone tone, const std::string& text) override;
    bool WaitUntil(const std::function<bool()>& found, std::chrono::milliseconds limit,
                   std::chrono::milliseconds poll, const std::string& line) override;

    // Accept, reject, Esc and the close box all end here.
    void done(int result) override;

protected:
    // While the window waits, `line` says what for and the window's buttons but `closeButton`
    // are disabled; the wait cursor is the request job's.
    void ShowWaitsIn(QLabel& line, QPushButton& closeButton);

private:
    void WaitChanged(bool waiting) override;
    void BeginWait(const QString& line, std::function<void()> stop);
    void EndWait();

    QLabel* waitLine = nullptr;
    QPushButton* closeButton = nullptr;
    // Stops the wait under way; empty while nothing waits.
    std::function<void()> stopWaiting;
    std::unique_ptr<WaitInput> waitInput;
    // The buttons a wait disabled, to enable again after it.
    QList<QPointer<QPushButton>> disabledButtons;
};
