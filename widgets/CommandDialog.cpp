#include "CommandDialog.h"

#include "FailureText.h"
#include "MessageBox.h"
#include "QtGuiWait.h"
#include "WaitInput.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <utility>

CommandDialog::CommandDialog(int requestBlockSize, CredentialsPrompt& credentialsPrompt,
                             QWidget* parent)
    : FrameworkDialog(parent), RequestJob(requestBlockSize, credentialsPrompt)
{
    // The window's commands wait in Qt's event loop.
    QtGuiWait::Install();
    takesInputWhileWaiting = true;
}

CommandDialog::~CommandDialog() = default;

bool CommandDialog::SendCommand(const std::string& url)
{
    return RequestJob::SendCommand(url);
}

bool CommandDialog::Ask(const std::string& text, const std::string& caption)
{
    return MessageBox::Ask(this, QString::fromStdString(text),
                           caption.empty() ? MessageBox::kApplicationDisplayName
                                           : QString::fromStdString(caption)) == MessageBox::Ok;
}

void CommandDialog::Tell(Tone tone, const std::string& text)
{
    MessageBox::Show(this, tone == Information ? MessageBox::Information : MessageBox::Warning,
                     QString::fromStdString(text));
}

void CommandDialog::done(int result)
{
    // Ending the window now would pull it away from under the handler that waits: the wait
    // stops instead, and the handler tells how the command went.
    if (stopWaiting) {
        stopWaiting();
        return;
    }
    FrameworkDialog::done(result);
}

void CommandDialog::ShowWaitsIn(QLabel& line, QPushButton& close)
{
    waitLine = &line;
    closeButton = &close;
    // Hidden while nothing waits, out of a screen reader's way, with its room kept so that the
    // window keeps its size; one line of the label's face high, and as wide as the window.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    policy.setRetainSizeWhenHidden(true);
    line.setSizePolicy(policy);
    line.setMinimumHeight(line.fontMetrics().height());
    line.hide();
}

bool CommandDialog::WaitUntil(const std::function<bool()>& found, std::chrono::milliseconds limit,
                              std::chrono::milliseconds poll, const std::string& line)
{
    QEventLoop loop;
    QTimer timer;
    QElapsedTimer clock;
    clock.start();
    bool held = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        held = found();
        if (held || clock.elapsed() >= limit.count()) {
            loop.quit();
        }
    });
    BeginWait(QString::fromStdString(line), [&loop] { loop.quit(); });
    timer.start(poll);
    loop.exec();
    EndWait();
    return held;
}

void CommandDialog::WaitChanged(bool waiting)
{
    if (waiting) {
        BeginWait(QStringLiteral("Sending to %1\u2026").arg(CameraOf(requestUrl)),
                  [this] { AbandonRun(); });
    } else {
        EndWait();
    }
}

void CommandDialog::BeginWait(const QString& line, std::function<void()> stop)
{
    stopWaiting = std::move(stop);
    // A window that sends while it is not shown (a command of the finder's menu) waits in the
    // window the user sees.
    QWidget& shown = isVisible() || parentWidget() == nullptr ? *this : *parentWidget()->window();
    waitInput = std::make_unique<WaitInput>(shown, closeButton, [this] {
        if (stopWaiting) {
            stopWaiting();
        }
    });
    if (waitLine == nullptr) {
        return;
    }
    waitLine->setText(line);
    waitLine->show();
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // Buttons of the window's own dialogs are theirs.
        if (button->window() == this && button != closeButton && button->isEnabled()) {
            button->setEnabled(false);
            disabledButtons << button;
        }
    }
}

void CommandDialog::EndWait()
{
    stopWaiting = nullptr;
    waitInput.reset();
    if (waitLine == nullptr) {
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
