#pragma once

#include <QString>

// The address of a destination as the panel shows it: the password of its user-info part
// replaced by "***", in every form a backup tool may print ("scheme://user:pass@host/...",
// "rest:https://user:pass@host/...", "sftp:user:pass@host:/path"), also when the password holds
// '/', '@', '#' or '?' as they are, which a URL parser would take for the end of the
// authority. Where it cannot be told whether a ':' starts a password, it is taken as one.
QString maskedAddress(const QString &address);

// The address without the password of its user-info part, and that password as it was typed
// (empty when there is none).
struct AddressPassword
{
    QString address;
    QString password;
};
AddressPassword splitAddressPassword(const QString &address);
