#pragma once

#include <QString>

// The system log: one plain line per event.
class Log
{
public:
    virtual ~Log() = default;
    virtual void write(const QString &line) = 0;
};
