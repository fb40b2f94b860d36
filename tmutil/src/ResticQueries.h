#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tmutil {

// The short restic commands the worker asks a repository, and readers of their answers that
// have no side effects.

// `restic cat config`: the repository's configuration, whose "id" names the repository.
std::vector<std::string> repositoryIdArguments();
// The repository ID (64 hex digits) in that output; nothing when there is none.
std::optional<std::string> repositoryIdFrom(std::string_view catConfigOutput);

// `restic snapshots --json` limited to one snapshot.
std::vector<std::string> snapshotListingArguments(const std::string &snapshotId);
// `restic snapshots --json` of every snapshot in the repository.
std::vector<std::string> allSnapshotsArguments();
// `restic list snapshots`: their IDs only, which costs the same however many there are.
std::vector<std::string> snapshotIdsArguments();
// Whether that listing holds the snapshot `snapshotId` (restic's full or short ID).
bool listsSnapshot(std::string_view snapshotsJson, const std::string &snapshotId);

// `restic unlock`: removes only stale locks, those of this host whose process is gone and
// those not refreshed for 30 minutes; a live restic's lock stays.
std::vector<std::string> staleLockRemovalArguments();

} // namespace tmutil
