#pragma once

#include "Config.h"
#include "Paths.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tmutil {

// The tag of every snapshot the stand-in makes; thinning touches no other snapshot.
inline constexpr const char *kSnapshotTag = "brindlewick";

// `restic backup` of the home folder and the added folders, less what BackupRules leaves out
// (the stand-in's own folders, the repository, the exclusions, the presets that are on).
std::vector<std::string> backupArguments(const Paths &paths, const Destination &destination,
                                         const Config &config, const std::string &host);

// `restic forget --prune` of the snapshots the retention drops (full IDs; anything else is left
// out, so that no entry can become an option).
std::vector<std::string> thinningArguments(const std::vector<std::string> &snapshotIds);

// restic's --time form of a moment ("2024-05-01 14:03:07", local time): the stand-in stamps
// each snapshot itself, so that it knows the snapshot's time without asking restic.
std::string resticTimeStamp(int64_t seconds);

// restic exclude pattern matching exactly `path` (glob characters escaped).
std::string excludePattern(const std::string &path);

std::string hostName();

// The host name the snapshots are made under: the configured one, else the machine's.
std::string snapshotHost(const Config &config);

} // namespace tmutil
