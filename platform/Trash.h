#pragma once

#include <QString>

// Moving files and folders to the desktop's trash, where the user can still get them back.
class Trash
{
public:
    virtual ~Trash() = default;
    // True when `path` is now in the trash; `whereNow` receives its place there, when known,
    // so that it can be put back should what was to replace it fail.
    virtual bool moveToTrash(const QString &path, QString *whereNow) = 0;
};
