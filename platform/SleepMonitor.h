#pragma once

#include <functional>

// Tells when the system has woken from sleep.
class SleepMonitor
{
public:
    virtual ~SleepMonitor() = default;
    // The handler runs on the main thread after each wake; an empty one stops the calls.
    virtual void onWake(std::function<void()> handler) = 0;
};
