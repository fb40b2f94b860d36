#pragma once

#include <chrono>
#include <functional>
#include <memory>

enum class RunLoopMode {
    Default, // held while a modal alert runs or a menu is tracked
    Common,  // fires in every situation, nested inside modal loops too
};

// A repeating timer. It is created unattached; its first firing is one period after
// its creation. Attaching it after that time fires it at the next turn of the loop.
class Timer
{
public:
    virtual ~Timer() = default;
    // Stops the timer for good and takes it out of its loop; it cannot be attached again.
    virtual void invalidate() = 0;
    virtual bool isValid() const = 0;
    // Attached to the loop and still valid.
    virtual bool isScheduled() const = 0;
};

class RunLoop
{
public:
    virtual ~RunLoop() = default;
    virtual std::shared_ptr<Timer> createTimer(std::chrono::milliseconds period,
                                               std::function<void()> action) = 0;
    // Attaching an invalidated or already attached timer does nothing.
    virtual void addTimer(const std::shared_ptr<Timer> &timer, RunLoopMode mode) = 0;

    // A modal alert or an open menu: default-mode timers are held until the matching end.
    // A held timer that became due fires once when tracking ends. Calls nest.
    virtual void beginTracking() = 0;
    virtual void endTracking() = 0;
};
