#pragma once

#include "platform/RunLoop.h"

#include <vector>

// Timers on the Qt event loop. Default-mode timers are held while tracking; common-mode
// timers keep firing, also inside the nested loop of a modal dialog.
class QtRunLoop final : public RunLoop
{
public:
    QtRunLoop();
    ~QtRunLoop() override;

    std::shared_ptr<Timer> createTimer(std::chrono::milliseconds period,
                                       std::function<void()> action) override;
    void addTimer(const std::shared_ptr<Timer> &timer, RunLoopMode mode) override;
    void beginTracking() override;
    void endTracking() override;

    struct State;

private:
    std::shared_ptr<State> state;
};
