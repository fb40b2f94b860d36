#pragma once

#include "platform/Trash.h"

// The desktop's trash (the freedesktop.org trash on Linux, the Finder's on macOS), through
// QFile::moveToTrash.
class DesktopTrash final : public Trash
{
public:
    bool moveToTrash(const QString &path, QString *whereNow) override;
};
