#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <chrono>
#include <functional>

// Turns the Qt event loop, which delivers process ends, bus signals and timers, until done()
// holds or the bound has passed; whether done() held. The bound is generous: the suite must
// hold on a loaded two-core machine.
inline bool waitUntil(const std::function<bool()> &done,
                      std::chrono::milliseconds bound = std::chrono::seconds(10))
{
    const QDeadlineTimer deadline(bound);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}
