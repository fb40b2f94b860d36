#pragma once

#include <QString>

// Starting the program at login.
class LoginItems
{
public:
    virtual ~LoginItems() = default;
    // True when the system added (enabled) or removed (disabled) the login item as asked.
    virtual bool setEnabled(const QString &identifier, bool enabled) = 0;
};
