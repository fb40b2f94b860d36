#pragma once

#include "Paths.h"

#include <string>
#include <sys/types.h>

namespace tmutil::browsing {

// Where `tmutil browse` serves the backups and keeps track of it: a folder under
// $XDG_RUNTIME_DIR (private to the user, emptied at logout), or the state folder when the
// session has none.
struct Place
{
    std::string base;     // <runtime>/brindlewick-tmutil
    std::string folder;   // <base>/Backups: the mount point
    std::string lockFile; // held by the serving process as long as it runs
    std::string stateFile;

    static Place forUser(const Paths &paths);
};

// What the serving process records once the folder is served.
struct Served
{
    pid_t pid = 0;
    std::string destinationId;
};
void writeServed(const Place &place, const Served &served);
Served readServed(const Place &place);

// True when `folder` is the root of a mounted file system.
bool isMountPoint(const std::string &folder);
// True when `folder` is a FUSE mount whose server has gone ("transport endpoint is not
// connected").
bool isStaleMount(const std::string &folder);
// Detaches whatever is mounted at `folder` (fusermount3 -u -z); true when nothing is left.
bool detach(const std::string &folder);

// True when a process of this user other than `ignore` has its working folder or an open file
// inside `folder`, or watches it for changes (inotify: the folder itself, or anything in it
// when it is a mount point), as a file manager showing it does.
bool anyoneInside(const std::string &folder, pid_t ignore = 0);

// Empty when FUSE can be used here, else one line that says what is missing.
std::string fuseMissing();

} // namespace tmutil::browsing
