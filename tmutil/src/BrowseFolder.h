#pragma once

#include "Paths.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace tmutil::browsing {

// Where `tmutil browse` serves the backups and keeps track of it: a folder under
// $XDG_RUNTIME_DIR (emptied at logout) when it is this user's own with mode 0700, else the
// state folder.
struct Place
{
    std::string base;     // <runtime>/brindlewick-tmutil
    std::string folder;   // <base>/Backups: the mount point
    std::string lockFile; // held by the serving process as long as it runs
    std::string stateFile;

    static Place forUser(const Paths &paths);
    // Makes `base` (mode 0700) and makes sure it is this user's own folder that nobody else
    // may write to. Throws Failure.
    void prepare() const;
};

// What the serving process records once the folder is served.
struct Served
{
    pid_t pid = 0;
    std::string destinationId;
};
void writeServed(const Place &place, const Served &served);
// Nothing (pid 0) unless the state file is a regular file of this user's own.
Served readServed(const Place &place);

// True when `pid` is this user's browse server of `place`: a process of this user running
// "tmutil __browser" with `place`'s lock file open. Nothing else may be signalled by a stop.
bool isBrowseServer(pid_t pid, const Place &place);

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
// Those processes, as "NAME (pid N)", at most `limit` of them.
std::vector<std::string> programsInside(const std::string &folder, pid_t ignore = 0,
                                        size_t limit = 8);

// Empty when FUSE can be used here, else one line that says what is missing.
std::string fuseMissing();

} // namespace tmutil::browsing
