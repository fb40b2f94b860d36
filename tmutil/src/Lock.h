#pragma once

#include "Fs.h"

#include <string>

namespace tmutil::lock {

// Open-file-description locks (fcntl F_OFD_*): held by an open file, shared with the children
// that inherit it, and released by the kernel when the last holder ends, however it ends. So a
// worker killed with SIGKILL leaves no lock behind. Unlike flock(2), a lock can be *tested*
// without taking it, so a status query never gets in the way of a starting backup.

// True when some process holds a lock on the file (a missing file: false).
bool isHeld(const std::string &path);

// An exclusive lock taken at once, or an invalid descriptor when someone holds it.
UniqueFd tryAcquire(const std::string &path);

// An exclusive lock, waiting for it as long as needed.
UniqueFd acquireBlocking(const std::string &path);

// True when `fd` is the lock file at `path` and holds its lock (taking it when free).
bool holds(int fd, const std::string &path);

// Waits until no one holds the lock.
void waitUntilFree(const std::string &path);

} // namespace tmutil::lock
