#include "platform/InstanceFolder.h"

// The per-user temporary folder ($TMPDIR) is private already; the check costs nothing.
QString instanceFolder()
{
    return privateTemporaryFolder(QStringLiteral("brindlewick"));
}
