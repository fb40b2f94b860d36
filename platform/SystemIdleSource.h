#pragma once

#include "platform/IdleSource.h"

#include <memory>

// The time since the user's last input as the operating system counts it.
class SystemIdleSource final : public IdleSource
{
public:
    SystemIdleSource();
    ~SystemIdleSource() override;
    std::optional<qint64> idleNanoseconds() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
