#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>

// Runs `act` on the first window of type T that becomes the active modal window, from within
// its modal loop; one that does not come up within 10 s is given up on.
template <typename T> void WhenModalWindow(std::function<void(T&)> act)
{
    constexpr int kPollMs = 5;
    constexpr qint64 kGiveUpMs = 10000;
    auto* poll = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, clock, act] {
        T* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (window == nullptr && clock->elapsed() < kGiveUpMs) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        if (window != nullptr) {
            act(*window);
        }
    });
    poll->start(kPollMs);
}
