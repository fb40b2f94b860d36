#include "platform/SystemSleepMonitor.h"

#include "platform/linux/LogindWakeSignal.h"

struct SystemSleepMonitor::Private
{
    std::function<void()> handler;
    std::unique_ptr<LogindWakeSignal> signal;
};

SystemSleepMonitor::SystemSleepMonitor() : d(std::make_unique<Private>()) {}
SystemSleepMonitor::~SystemSleepMonitor() = default;

void SystemSleepMonitor::onWake(std::function<void()> handler)
{
    d->handler = std::move(handler);
    // Listens from the first handler on; without a system bus only the scheduler's own
    // tick-gap test notices a wake.
    if (!d->signal)
        d->signal = std::make_unique<LogindWakeSignal>([this] {
            if (d->handler)
                d->handler();
        });
}
