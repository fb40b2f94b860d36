#pragma once

#include <QString>
#include <QUrl>

// Opening web addresses and launching other applications.
class Workspace
{
public:
    virtual ~Workspace() = default;
    virtual bool openUrl(const QUrl &url) = 0;
    virtual bool launchApplication(const QString &path) = 0;
};
