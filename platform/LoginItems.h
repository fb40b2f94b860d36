#pragma once

#include <QString>

// What the system says of the program's login item.
enum class LoginItemState {
    Enabled,
    Disabled,
    // Registered, but the user has to allow it in the system's settings before it starts.
    AwaitingApproval,
    Unknown, // the system could not say
};

// Starting the program at login.
class LoginItems
{
public:
    virtual ~LoginItems() = default;
    // True when the system added (enabled) or removed (disabled) the login item as asked.
    virtual bool setEnabled(const QString &identifier, bool enabled) = 0;
    // Only read for showing: the stored choice stays what the program acts on.
    virtual LoginItemState state(const QString &identifier) = 0;
};

// What the settings window says beside the start-at-login choice; empty where the choice
// speaks for itself.
QString loginItemStateNote(LoginItemState state);
