/*
 * Polls from a timer on the dialog, because exec() blocks its caller and only events handled
 * inside its loop can still reach the window.
 */
#include "ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>

namespace {

constexpr int kPollMs = 5;
constexpr qint64 kGiveUpMs = 10000;

} // namespace

void WhenModal(QDialog& dialog, std::function<void()> act)
{
    auto* poll = new QTimer(&dialog);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, &dialog, [poll, clock, &dialog, act] {
        const bool up = QApplication::activeModalWidget() == &dialog;
        if (!up && clock->elapsed() < kGiveUpMs) {
            return;
        }
        // Stopped before act runs, since act may run a nested event loop in which another tick
        // would call it again.
        poll->stop();
        poll->deleteLater();
        if (up) {
            act();
        } else if (dialog.isVisible()) {
            dialog.reject();
        }
    });
    poll->start(kPollMs);
}
