#pragma once

#include "platform/SleepMonitor.h"

#include <memory>

// The operating system's notice that the machine has woken.
class SystemSleepMonitor final : public SleepMonitor
{
public:
    SystemSleepMonitor();
    ~SystemSleepMonitor() override;
    void onWake(std::function<void()> handler) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
