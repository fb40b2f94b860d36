/*
 * Gives the helper download program's path, fixed at build time by BRINDLEWICK_FETCH_PATH.
 */
#include "platform/HelperDownloadProgram.h"

#include "BuildSettings.h"

QString helperDownloadProgram()
{
    return QStringLiteral(BRINDLEWICK_FETCH_PATH);
}
