#pragma once

#include <QString>
#include <functional>

// Tells when a disk's file system has been mounted, so that a backup waiting for its disk can
// start without waiting for the next tick.
class DiskMonitor
{
public:
    virtual ~DiskMonitor() = default;
    // The handler runs on the main thread with the mount point each time a file system is
    // mounted; an empty one stops the calls.
    virtual void onMounted(std::function<void(const QString &mountPoint)> handler) = 0;
};
