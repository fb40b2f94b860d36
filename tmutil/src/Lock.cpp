/*
 * Implements the worker lock with fcntl locks that belong to an open file, not to a process. A
 * caller owns the lock through the returned descriptor and gives it up by closing it, unless a
 * child still shares that open file.
 */
#include "Lock.h"

#include "Failure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tmutil::lock {

namespace {

struct flock wholeFile(short type)
{
    struct flock fl;
    // Zeroing matters: the F_OFD_ commands fail unless l_pid is 0.
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    // Start 0 with length 0 covers the file to its end, however far it grows, so an empty lock
    // file works too.
    fl.l_start = 0;
    fl.l_len = 0;
    return fl;
}

UniqueFd openLockFile(const std::string &path, bool create)
{
    int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
    return UniqueFd(::open(path.c_str(), flags, 0600));
}

} // namespace

bool isHeld(const std::string &path)
{
    UniqueFd fd = openLockFile(path, false);
    if (!fd.valid())
        return false;
    struct flock fl = wholeFile(F_WRLCK);
    if (::fcntl(fd.get(), F_OFD_GETLK, &fl) != 0)
        return false;
    // F_OFD_GETLK takes nothing: it overwrites fl with a conflicting lock, or sets F_UNLCK when a
    // write lock would fit.
    return fl.l_type != F_UNLCK;
}

UniqueFd tryAcquire(const std::string &path)
{
    UniqueFd fd = openLockFile(path, true);
    if (!fd.valid())
        throw Failure("Cannot open the lock file " + path + ": " + std::strerror(errno));
    struct flock fl = wholeFile(F_WRLCK);
    if (::fcntl(fd.get(), F_OFD_SETLK, &fl) != 0)
        return UniqueFd();
    return fd;
}

UniqueFd acquireBlocking(const std::string &path)
{
    UniqueFd fd = openLockFile(path, true);
    if (!fd.valid())
        throw Failure("Cannot open the lock file " + path + ": " + std::strerror(errno));
    struct flock fl = wholeFile(F_WRLCK);
    while (::fcntl(fd.get(), F_OFD_SETLKW, &fl) != 0) {
        if (errno != EINTR)
            throw Failure("Cannot lock " + path + ": " + std::strerror(errno));
    }
    return fd;
}

bool holds(int fd, const std::string &path)
{
    struct stat a, b;
    // Same device and inode: the descriptor is the file now at that path, not one since replaced.
    if (::fstat(fd, &a) != 0 || ::stat(path.c_str(), &b) != 0 || a.st_dev != b.st_dev ||
        a.st_ino != b.st_ino)
        return false;
    struct flock fl = wholeFile(F_WRLCK);
    // Locking again through the open file that already holds the lock succeeds; through another
    // one it fails while the lock is held.
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

void waitUntilFree(const std::string &path)
{
    UniqueFd fd = openLockFile(path, false);
    if (!fd.valid())
        return;
    // A shared lock has to wait for an exclusive one, yet several waiters can get it together.
    struct flock fl = wholeFile(F_RDLCK);
    while (::fcntl(fd.get(), F_OFD_SETLKW, &fl) != 0) {
        if (errno != EINTR)
            return;
    }
    // Dropped when fd closes.
}

} // namespace tmutil::lock
