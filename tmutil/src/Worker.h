#pragma once

#include "Paths.h"

#include <string>

namespace tmutil {

// The detached backup worker (`tmutil __worker [ID]`, started by `startbackup` in a session
// of its own, standard output and error on the log, the worker lock on descriptor 3). It
// opens or creates the repository, runs `restic backup`, thins old snapshots, records each
// phase in the state file and its end in the history, and returns the backup's exit code.
int runWorker(const Paths &paths, const std::string &destinationId);

} // namespace tmutil
