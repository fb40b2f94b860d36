#include "platform/SystemDiskMonitor.h"

// Apple's tmutil waits for a backup disk by itself and starts when it is back: nothing to tell.
struct SystemDiskMonitor::Private
{
};

SystemDiskMonitor::SystemDiskMonitor() = default;
SystemDiskMonitor::~SystemDiskMonitor() = default;

void SystemDiskMonitor::onMounted(std::function<void(const QString &mountPoint)>) {}
