#pragma once

#include "platform/PowerSource.h"

// The power source as the operating system reports it.
class SystemPowerSource final : public PowerSource
{
public:
    bool onBattery() override;
};
