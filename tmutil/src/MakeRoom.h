#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Pieces of making room on a full local backup disk: what a backup attempt wrote, the space
// free, what earlier backups grew by, and which snapshots may go.
namespace tmutil::room {

// The files a backup writes into a local repository (data packs, index and snapshot files)
// with their sizes, by path relative to the repository.
using RepositoryFiles = std::map<std::string, int64_t>;
RepositoryFiles listWrittenFiles(const std::string &repository);
int64_t bytesAdded(const RepositoryFiles &before, const RepositoryFiles &after);
// Removes the files that are not in `before`: what a failed attempt left. Returns their size.
int64_t removeAdded(const std::string &repository, const RepositoryFiles &before);

// Bytes free for this user on the file system holding `path`.
std::optional<int64_t> freeBytes(const std::string &path);
// "12 MB", "1.5 GB": decimal units, as file managers show disk space.
std::string sizeText(int64_t bytes);

// How much each of the last backups to each destination added, kept in the state folder.
struct GrowthRecord
{
    std::map<std::string, std::vector<int64_t>> byDestination; // newest last, at most 5

    static GrowthRecord read(const std::string &path);
    void write(const std::string &path) const;
    void add(const std::string &destinationId, int64_t bytes);
    // What the next backup is likely to need: the largest recent growth with a margin; 0 when
    // nothing is known yet.
    int64_t estimate(const std::string &destinationId) const;
};

struct Snapshot
{
    std::string id;
    int64_t time = 0; // seconds since 1970
};
// `restic snapshots --json`, oldest first; entries without an ID or a readable time are left
// out.
std::vector<Snapshot> snapshotsOldestFirst(std::string_view snapshotsJson);
// restic's RFC 3339 time ("2024-05-01T14:03:07.123+02:00"); nothing when unreadable.
std::optional<int64_t> resticTime(const std::string &text);

} // namespace tmutil::room
