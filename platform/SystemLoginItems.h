#pragma once

#include "platform/LoginItems.h"

// The operating system's own way to start a program at login.
class SystemLoginItems final : public LoginItems
{
public:
    bool setEnabled(const QString &identifier, bool enabled) override;
    LoginItemState state(const QString &identifier) override;
};
