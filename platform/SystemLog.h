#pragma once

#include "platform/Log.h"

// The system log and standard error, one plain line per event.
class SystemLog final : public Log
{
public:
    SystemLog();
    ~SystemLog() override;
    void write(const QString &line) override;
};
