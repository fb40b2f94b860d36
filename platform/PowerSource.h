#pragma once

// Whether the machine runs on its battery.
class PowerSource
{
public:
    virtual ~PowerSource() = default;
    // False when it cannot be told: a missing service never holds a backup back.
    virtual bool onBattery() = 0;
};
