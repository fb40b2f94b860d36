/*
 * Runs repeating timers on single-shot QTimers, each of them re-armed for its next due time.
 * addTimer() puts a timer into the shared State, and fire() checks there whether tracking is on: a
 * default-mode timer that falls due then is only marked as held, and the outermost endTracking()
 * releases it. Destroying the loop invalidates the timers still attached.
 */
#include "platform/QtRunLoop.h"

#include <QTimer>
#include <algorithm>

namespace {
class QtTimer;
}

// Shared with the timers, which may outlive the loop.
struct QtRunLoop::State
{
    int trackingDepth = 0;
    // The loop keeps its attached timers alive, as the owner of a timer may drop it any time.
    std::vector<std::shared_ptr<QtTimer>> attached;
};

namespace {

using SteadyClock = std::chrono::steady_clock;

class QtTimer final : public Timer, public std::enable_shared_from_this<QtTimer>
{
public:
    // A period below 1 ms is raised to 1 ms: fire() adds it in a loop that would never end on
    // zero.
    QtTimer(std::chrono::milliseconds period, std::function<void()> action,
            std::weak_ptr<QtRunLoop::State> loop)
        : period(std::max(period, std::chrono::milliseconds(1))), action(std::move(action)),
          nextFiring(SteadyClock::now() + this->period), loop(std::move(loop))
    {
        qtTimer.setSingleShot(true);
        qtTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&qtTimer, &QTimer::timeout, &qtTimer, [this] { fire(); });
    }

    void invalidate() override
    {
        valid = false;
        attached = false;
        held = false;
        qtTimer.stop();
        // Erasing may drop the last owner, so no member may be touched after it.
        if (const auto state = loop.lock())
            std::erase_if(state->attached,
                          [this](const auto &timer) { return timer.get() == this; });
    }
    bool isValid() const override { return valid; }
    bool isScheduled() const override { return valid && attached; }

    void attach(RunLoopMode attachedMode)
    {
        mode = attachedMode;
        attached = true;
        arm();
    }

    // Tracking ended: a timer that fell due meanwhile fires once, at the next turn.
    void release()
    {
        if (!held)
            return;
        held = false;
        qtTimer.start(0);
    }

private:
    void arm()
    {
        // Rounded up: waking before nextFiring would run the action without moving the beat on,
        // and again when it is due.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(nextFiring - SteadyClock::now());
        qtTimer.start(std::max(left, std::chrono::milliseconds(0)));
    }

    bool isHeld() const
    {
        const auto state = loop.lock();
        return mode == RunLoopMode::Default && state && state->trackingDepth > 0;
    }

    void fire()
    {
        if (!isScheduled())
            return;
        if (isHeld()) {
            held = true;
            return;
        }
        // A late firing counts once; the beat stays on creation + k * period.
        const auto now = SteadyClock::now();
        // With a 100 ms period, a firing due at 100 that comes at 250 moves on to 300 and runs the
        // action once.
        while (nextFiring <= now)
            nextFiring += period;
        // Before the action, so that an invalidate() inside it still has the last word.
        arm();
        const auto keepAlive = shared_from_this(); // the action may drop the last owner
        action();
    }

    const std::chrono::milliseconds period;
    const std::function<void()> action;
    SteadyClock::time_point nextFiring;
    // Weak, as State owns the attached timers and a strong pointer would close a cycle.
    std::weak_ptr<QtRunLoop::State> loop;
    QTimer qtTimer;
    RunLoopMode mode = RunLoopMode::Default;
    bool valid = true;
    bool attached = false;
    bool held = false;
};

} // namespace

QtRunLoop::QtRunLoop() : state(std::make_shared<State>()) {}

QtRunLoop::~QtRunLoop()
{
    // A copy, because invalidate() erases from the attached list.
    const auto timers = state->attached;
    for (const auto &timer : timers)
        timer->invalidate();
}

std::shared_ptr<Timer> QtRunLoop::createTimer(std::chrono::milliseconds period,
                                              std::function<void()> action)
{
    return std::make_shared<QtTimer>(period, std::move(action), state);
}

void QtRunLoop::addTimer(const std::shared_ptr<Timer> &timer, RunLoopMode mode)
{
    const auto qtTimer = std::dynamic_pointer_cast<QtTimer>(timer);
    if (!qtTimer || !qtTimer->isValid() || qtTimer->isScheduled())
        return;
    state->attached.push_back(qtTimer);
    qtTimer->attach(mode);
}

void QtRunLoop::beginTracking()
{
    ++state->trackingDepth;
}

void QtRunLoop::endTracking()
{
    // An end without a beginning is ignored, and a nested one only lowers the depth.
    if (state->trackingDepth == 0 || --state->trackingDepth > 0)
        return;
    const auto timers = state->attached;
    for (const auto &timer : timers)
        timer->release();
}
