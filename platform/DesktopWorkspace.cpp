/*
 * Hands valid URLs to the desktop; an invalid one returns false immediately.
 */
#include "platform/DesktopWorkspace.h"

#include <QDesktopServices>

bool DesktopWorkspace::openUrl(const QUrl &url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}
