#pragma once

#include "platform/DiskMonitor.h"

#include <memory>

// The operating system's notice that a file system was mounted.
class SystemDiskMonitor final : public DiskMonitor
{
public:
    SystemDiskMonitor();
    ~SystemDiskMonitor() override;
    void onMounted(std::function<void(const QString &mountPoint)> handler) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
