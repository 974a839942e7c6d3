#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QPushButton;
class QWidget;

// While a window waits for a camera, holds back the user's input to every window of the
// application, so that nothing is typed or clicked into it meanwhile, except what stops the
// wait: Esc anywhere in the window and a click on its close button (the close box is no input
// and reaches the window as usual). A window opened over it during the wait, such as the
// credentials prompt, takes its input as usual.
class WaitInput : public QObject
{
public:
    WaitInput(QWidget& window, QPushButton* closeButton, std::function<void()> stop);
    ~WaitInput() override;
    WaitInput(const WaitInput&) = delete;
    WaitInput& operator=(const WaitInput&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window;
    QPointer<QPushButton> closeButton;
    std::function<void()> stop;
};
