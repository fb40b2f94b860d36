#pragma once

#include "platform/RunLoop.h"
#include "tests/support/VirtualClock.h"

#include <vector>

// A run loop on virtual time: advance() lets time pass and fires the timers that fall due,
// in order, honouring the modes; nested advances (from inside a modal alert) work.
class VirtualRunLoop final : public RunLoop
{
public:
    explicit VirtualRunLoop(VirtualClock &clock) : clock(clock) {}

    std::shared_ptr<Timer> createTimer(std::chrono::milliseconds period,
                                       std::function<void()> action) override;
    void addTimer(const std::shared_ptr<Timer> &timer, RunLoopMode mode) override;
    void beginTracking() override { ++trackingDepth; }
    void endTracking() override;

    void advance(std::chrono::milliseconds duration);
    void advanceSeconds(double seconds);
    // One turn of the loop at the present time.
    void runPending() { advance(std::chrono::milliseconds(0)); }

    bool isTracking() const { return trackingDepth > 0; }
    int scheduledTimerCount() const;
    int scheduledTimerCount(RunLoopMode mode) const;

private:
    struct VirtualTimer;
    std::shared_ptr<VirtualTimer> nextDue(const QDateTime &until) const;

    VirtualClock &clock;
    std::vector<std::shared_ptr<VirtualTimer>> attached;
    int trackingDepth = 0;
};
