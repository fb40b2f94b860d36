#pragma once

#include "platform/Workspace.h"

// Web addresses go to the desktop's browser; applications are started detached.
class DesktopWorkspace final : public Workspace
{
public:
    bool openUrl(const QUrl &url) override;
    bool launchApplication(const QString &path) override;
};
