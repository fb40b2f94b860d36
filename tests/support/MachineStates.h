/*
 * Lets a test set the machine's power, network and wake-up state by hand; the counters show how
 * often the code under test asked.
 */
#pragma once

#include "platform/NetworkState.h"
#include "platform/PowerSource.h"
#include "platform/SleepMonitor.h"

class FixedPowerSource final : public PowerSource
{
public:
    bool onBattery() override
    {
        ++asked;
        return battery;
    }
    bool battery = false;
    int asked = 0;
};

class FixedNetworkState final : public NetworkState
{
public:
    bool metered() override
    {
        ++asked;
        return meteredNow;
    }
    bool meteredNow = false;
    int asked = 0;
};

// wake() stands in for the system's notice.
class ScriptedSleepMonitor final : public SleepMonitor
{
public:
    // A later handler replaces the earlier one.
    void onWake(std::function<void()> newHandler) override { handler = std::move(newHandler); }
    void wake()
    {
        // Waking before a handler is registered does nothing.
        if (handler)
            handler();
    }
    std::function<void()> handler;
};
