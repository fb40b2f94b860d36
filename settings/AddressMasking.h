#pragma once

#include <QString>

// The address of a destination as the panel shows it: the password of its user-info part
// replaced by "***", in every form a backup tool may print ("scheme://user:pass@host/...",
// "rest:https://user:pass@host/...", "sftp:user:pass@host:/path"), also when the password holds
// '/', '@', '#' or '?' as they are, which a URL parser would take for the end of the
// authority. Where it cannot be told whether a ':' starts a password, it is taken as one.
QString maskedAddress(const QString &address);

// True for a "scheme://" address that a URL parser (restic's) reads with another host or
// other credentials than the reading above, such as "rest:http://host:8000/u:p@x": the tool
// refuses it, and the dialog says so before running it.
bool isAmbiguousAddress(const QString &address);

// The address without the password of its user-info part, and that password as it was typed
// (empty when there is none). An ambiguous address is not split.
struct AddressPassword
{
    QString address;
    QString password;
};
AddressPassword splitAddressPassword(const QString &address);
