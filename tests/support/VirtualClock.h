/*
 * A clock that stands still until it is set or moved on; moving it fires no timers, which is left
 * to VirtualRunLoop::advance.
 */
#pragma once

#include "platform/Clock.h"

#include <chrono>

class VirtualClock final : public Clock
{
public:
    explicit VirtualClock(const QDateTime &start) : current(start) {}
    QDateTime now() const override { return current; }
    void setNow(const QDateTime &date) { current = date; }
    void advance(std::chrono::milliseconds duration)
    {
        current = current.addMSecs(duration.count());
    }

private:
    QDateTime current;
};
