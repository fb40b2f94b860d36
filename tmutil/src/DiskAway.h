#pragma once

#include "Config.h"
#include "Paths.h"
#include "StateFile.h"

#include <optional>
#include <string>

// A local destination on a disk of its own (a removable one) whose disk is not mounted: the
// backup waits for it instead of failing. The disk is known by the mount point the repository
// was found under, recorded at each backup.
namespace tmutil::diskaway {

// The mount point of the file system holding `path` (which must exist), "/" for the root.
std::string mountPointOf(const std::string &path);
// Whether `folder` is a mount point right now.
bool isMounted(const std::string &folder);

// The recorded mount points, by destination ID (disks.plist in the state folder).
std::optional<std::string> recordedMountPoint(const Paths &paths, const std::string &destinationId);
// Records the disk of a local repository that is there; the root file system is no disk that
// can go away and is not recorded.
void recordDisk(const Paths &paths, const Destination &destination);

// The destination the next backup goes to (`wanted`, else the one after the last attempt's),
// as the worker chooses it; null when none is configured or `wanted` is unknown.
const Destination *nextDestination(const Config &config, const History &history,
                                   const std::string &wanted);

// The mount point of the destination's disk when it is a local destination whose recorded
// disk is not mounted now; nothing otherwise.
std::optional<std::string> awayDisk(const Paths &paths, const Destination &destination);

// Called by startbackup with the worker lock held: when the next backup's disk is away, records
// that in the history (result "Away", not a failure) and returns the line to show.
std::optional<std::string> refuseStartIfAway(const Paths &paths, const Config &config,
                                             const std::string &wanted);

} // namespace tmutil::diskaway
