#pragma once

#include <QtGlobal>
#include <optional>

// Time since the user's last input.
class IdleSource
{
public:
    virtual ~IdleSource() = default;
    // Nanoseconds since the last input event, or nothing when no source answers.
    virtual std::optional<qint64> idleNanoseconds() = 0;
};
