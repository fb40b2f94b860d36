#pragma once

#include <QDateTime>

// The current date and time; tests substitute a virtual clock.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};
