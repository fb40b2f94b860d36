/*
 * Keeps the handler registered last and calls it when a test plays a mount; without a handler the
 * mount goes unnoticed.
 */
#pragma once

#include "platform/DiskMonitor.h"

// mount() stands in for the system's notice.
class ScriptedDiskMonitor final : public DiskMonitor
{
public:
    void onMounted(std::function<void(const QString &)> newHandler) override
    {
        handler = std::move(newHandler);
    }
    void mount(const QString &mountPoint)
    {
        if (handler)
            handler(mountPoint);
    }
    std::function<void(const QString &)> handler;
};
