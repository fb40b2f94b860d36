#pragma once

#include "Fs.h"

namespace tmutil {

// SIGTERM, SIGINT and SIGHUP (stopbackup, a terminal's Ctrl+C, a logout) blocked and read from
// a descriptor instead, so that a long restic run can be stopped cleanly between its lines;
// SIGPIPE is ignored. Children started afterwards get the default mask back (Process.cpp).
UniqueFd blockStopSignals();

// Reads every pending stop signal; true when at least one had arrived.
bool drainStopSignals(const UniqueFd &signals);

} // namespace tmutil
