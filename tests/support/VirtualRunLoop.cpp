/*
 * Fires timers in order of their due time by moving a virtual clock, so a test need not wait in
 * real time. createTimer makes a detached timer, addTimer attaches it, and advance runs whatever
 * falls due, one at a time, through nextDue. While tracking lasts, timers in the default mode are
 * held back.
 */
#include "tests/support/VirtualRunLoop.h"

#include <algorithm>
#include <cmath>

struct VirtualRunLoop::VirtualTimer final : Timer
{
    std::chrono::milliseconds period;
    std::function<void()> action;
    QDateTime fireDate;
    RunLoopMode mode = RunLoopMode::Default;
    bool valid = true;
    bool scheduled = false;

    void invalidate() override
    {
        valid = false;
        scheduled = false;
    }
    bool isValid() const override { return valid; }
    bool isScheduled() const override { return valid && scheduled; }
};

std::shared_ptr<Timer> VirtualRunLoop::createTimer(std::chrono::milliseconds period,
                                                   std::function<void()> action)
{
    auto timer = std::make_shared<VirtualTimer>();
    timer->period = period;
    timer->action = std::move(action);
    // The first beat counts from creation, not from addTimer.
    timer->fireDate = clock.now().addMSecs(period.count());
    return timer;
}

void VirtualRunLoop::addTimer(const std::shared_ptr<Timer> &timer, RunLoopMode mode)
{
    auto virtualTimer = std::dynamic_pointer_cast<VirtualTimer>(timer);
    // A second addTimer is ignored, so a scheduled timer keeps its first mode.
    if (!virtualTimer || !virtualTimer->valid || virtualTimer->scheduled)
        return;
    virtualTimer->scheduled = true;
    virtualTimer->mode = mode;
    attached.push_back(virtualTimer);
}

void VirtualRunLoop::endTracking()
{
    if (trackingDepth > 0)
        --trackingDepth;
}

std::shared_ptr<VirtualRunLoop::VirtualTimer> VirtualRunLoop::nextDue(const QDateTime &until) const
{
    std::shared_ptr<VirtualTimer> next;
    for (const auto &timer : attached) {
        if (!timer->isScheduled() || timer->fireDate > until)
            continue;
        if (timer->mode == RunLoopMode::Default && trackingDepth > 0)
            continue;
        // Strictly earlier, so of two timers due together the one attached first fires.
        if (!next || timer->fireDate < next->fireDate)
            next = timer;
    }
    return next;
}

void VirtualRunLoop::advance(std::chrono::milliseconds duration)
{
    const QDateTime target = clock.now().addMSecs(duration.count());
    // An action may itself call advance and move the clock past target, hence the later of the
    // two.
    while (auto timer = nextDue(std::max(target, clock.now()))) {
        if (timer->fireDate > clock.now())
            clock.setNow(timer->fireDate);
        // A late timer fires once, then keeps its beat from its original schedule.
        while (timer->fireDate <= clock.now())
            timer->fireDate = timer->fireDate.addMSecs(timer->period.count());
        // The next fire date is already set, so a nested advance does not fire this beat again.
        // With a 10-second period, due at :10 and found at :35, it runs once and is next due at
        // :40.
        timer->action();
    }
    if (clock.now() < target)
        clock.setNow(target);
    std::erase_if(attached, [](const auto &timer) { return !timer->isScheduled(); });
}

void VirtualRunLoop::advanceSeconds(double seconds)
{
    // Rounded to the nearest millisecond: 0.0016 becomes 2.
    advance(std::chrono::milliseconds(std::llround(seconds * 1000)));
}

// Timers held back by tracking count too.
int VirtualRunLoop::scheduledTimerCount() const
{
    return int(std::count_if(attached.begin(), attached.end(),
                             [](const auto &timer) { return timer->isScheduled(); }));
}

int VirtualRunLoop::scheduledTimerCount(RunLoopMode mode) const
{
    return int(std::count_if(attached.begin(), attached.end(), [mode](const auto &timer) {
        return timer->isScheduled() && timer->mode == mode;
    }));
}
