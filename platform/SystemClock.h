/*
 * Reads the system's current local time anew on each call.
 */
#pragma once

#include "platform/Clock.h"

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
