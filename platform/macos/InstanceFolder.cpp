#include "platform/InstanceFolder.h"

// The per-user temporary folder ($TMPDIR) is private already; the check costs nothing. Should
// it fail (TMPDIR pointed at a shared folder where another user took the name), the user's
// own state folder holds the lock instead.
QString instanceFolder()
{
    const QString temporary = privateTemporaryFolder(QStringLiteral("brindlewick"));
    return temporary.isEmpty() ? privateStateFolder(QStringLiteral("brindlewick")) : temporary;
}
