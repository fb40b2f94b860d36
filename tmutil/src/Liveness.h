#pragma once

#include "Paths.h"
#include "StateFile.h"

namespace tmutil {

// The state as `status` reports it: the state file's content while a worker holds the lock;
// not running otherwise, and when the file is missing, unreadable or corrupt. A worker that
// died (even by SIGKILL) holds no lock, so it never reads as running.
LiveState observeState(const Paths &paths);

// When the state file still says "running" but no worker holds the lock, the worker died
// without recording its end: say so in the log and the history and mark the state as ended.
// Does nothing (cheaply) otherwise. `lockHeld`: the caller already holds the worker lock.
void recordDeadWorker(const Paths &paths, bool lockHeld = false);

} // namespace tmutil
