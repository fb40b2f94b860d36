#include "platform/SystemDiskMonitor.h"

#include "platform/linux/UDisksMountSignal.h"

struct SystemDiskMonitor::Private
{
    std::function<void(const QString &)> handler;
    std::unique_ptr<UDisksMountSignal> signal;
};

SystemDiskMonitor::SystemDiskMonitor() : d(std::make_unique<Private>()) {}
SystemDiskMonitor::~SystemDiskMonitor() = default;

void SystemDiskMonitor::onMounted(std::function<void(const QString &mountPoint)> handler)
{
    d->handler = std::move(handler);
    // Listens from the first handler on; without udisks2 or a system bus only the scheduler's
    // check at each tick notices a disk that came back.
    if (!d->signal)
        d->signal = std::make_unique<UDisksMountSignal>([this](const QString &point) {
            if (d->handler)
                d->handler(point);
        });
}
