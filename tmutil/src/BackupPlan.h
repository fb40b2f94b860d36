#pragma once

#include "Config.h"
#include "Paths.h"

#include <string>
#include <vector>

namespace tmutil {

// The tag of every snapshot the stand-in makes; thinning touches no other snapshot.
inline constexpr const char *kSnapshotTag = "brindlewick";

// `restic backup` of the home folder and the added folders, less what BackupRules leaves out
// (the stand-in's own folders, the repository, the exclusions, the presets that are on).
std::vector<std::string> backupArguments(const Paths &paths, const Destination &destination,
                                         const Config &config, const std::string &host);

// `restic forget --prune` with Time Machine's rule: hourly snapshots for 24 hours, daily ones
// for a month, weekly ones beyond; only the stand-in's snapshots of this host.
std::vector<std::string> thinningArguments(const std::string &host);

// restic exclude pattern matching exactly `path` (glob characters escaped).
std::string excludePattern(const std::string &path);

std::string hostName();

// The host name the snapshots are made under: the configured one, else the machine's.
std::string snapshotHost(const Config &config);

} // namespace tmutil
