#pragma once

#include "Paths.h"
#include "Retention.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tmutil {

// What the stand-in knows of one destination's repository, so that a backup and a listing
// need not ask restic: this machine's snapshots (newest last), the IDs of everyone else's
// snapshots there, and the repository configuration file that proved the repository ID.
struct DestinationBackups
{
    std::string repositoryId;
    // A local repository's `config` file as read when restic showed it held `repositoryId`
    // (hex). That file is unique to one repository, so finding it unchanged proves the ID.
    std::string configWitness;
    std::vector<KeptSnapshot> ours;
    std::vector<std::string> others;
    // The lists matched the repository when last written (false: read them from restic).
    bool listed = false;
    int64_t lastThinning = 0; // when old snapshots were last forgotten and pruned
    int64_t generation = 0;   // counts the writes of this entry

    // Every snapshot ID the repository should hold.
    std::set<std::string> allIds() const;
    void addOurs(const KeptSnapshot &s);
    void removeOurs(const std::vector<std::string> &ids);
};

// The list, a property list in the state folder (backups.plist), one entry per destination ID.
// It is a cache: missing or corrupt, it is empty and rebuilt from restic.
class BackupList
{
public:
    static BackupList read(const Paths &paths);
    static BackupList fromBytes(std::string_view data);
    std::string toXml() const;

    DestinationBackups entry(const std::string &destinationId) const;
    std::map<std::string, DestinationBackups> entries;

    // Replaces one destination's entry under the list's lock, keeping the others as they are in
    // the file now. With `onlyIfGeneration`, nothing is written when the entry in the file was
    // written meanwhile (a listing never overwrites what a backup recorded). False when not
    // written.
    static bool store(const Paths &paths, const std::string &destinationId,
                      DestinationBackups entry, std::optional<int64_t> onlyIfGeneration = {});
};

std::string backupListFile(const Paths &paths);

// The snapshots in `restic snapshots --json` output, split into this machine's (the stand-in's
// tag and `host`) and the others' IDs; nothing when it does not read.
struct SnapshotListing
{
    std::vector<KeptSnapshot> ours;
    std::vector<std::string> others;
};
std::optional<SnapshotListing> readSnapshotListing(std::string_view json, const std::string &tag,
                                                   const std::string &host);

// restic's snapshot time ("2024-05-01T14:03:07.123456+02:00" or "...Z") in seconds since 1970.
std::optional<int64_t> resticTime(const std::string &text);

// The snapshot IDs in a local repository's `snapshots` folder (files being written left out);
// nothing when the folder cannot be read.
std::optional<std::set<std::string>> snapshotFolderIds(const std::string &repository);

// The names of `restic list snapshots` output; nothing when a line is not an ID.
std::optional<std::set<std::string>> listedIds(std::string_view out);

// Bytes in hex (the configuration witness).
std::string hexOf(std::string_view bytes);

} // namespace tmutil
