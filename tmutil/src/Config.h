#pragma once

#include "Address.h"
#include "FailureReason.h"
#include "Fs.h"
#include "Paths.h"
#include "Retention.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tmutil {

struct Destination
{
    std::string id;            // stable UUID
    Address address;           // what restic opens, and how it is shown
    std::string passwordStore; // "secret-service" or "file"
    // restic's repository ID, once the destination has held a repository (empty: never). A
    // backup checks it before and after copying; a destination with an ID never gets a new
    // repository made for it.
    std::string repositoryId;
    // Where the password of the server address is kept ("secret-service" or "file"); empty
    // when the address has none, or (written by an earlier version) still carries it.
    std::string addressPasswordStore;
};

// A stored destination whose address this version refuses: written by hand, or by an earlier
// version that checked less. It is kept as it was stored, so that saving the configuration
// does not erase it, and named where no usable destination is left.
struct RefusedDestination
{
    Destination stored;        // every field but the address, which did not parse
    std::string storedAddress; // as stored, written back unchanged
    std::string reason;        // why it is refused, with any password in the address masked
};

// The stand-in's configuration: a property list in the config folder. It never holds a
// password. The user's commands write it; the worker only records a repository ID in it.
struct Config
{
    std::vector<Destination> destinations;
    std::vector<RefusedDestination> refused;
    std::vector<std::string> exclusions; // absolute paths
    std::vector<std::string> inclusions; // further folders backed up (resolved paths)
    // Presets switched away from their default, by name (see BackupRules.h).
    std::vector<std::pair<std::string, bool>> presets;
    int64_t uploadLimitKiB = 0; // 0: no limit
    // A backup during which restic reports no progress for this long (a server that stopped
    // answering) is ended. 0: never.
    int64_t noProgressTimeoutSeconds = kDefaultNoProgressTimeout;
    static constexpr int64_t kDefaultNoProgressTimeout = 600;
    // The host name of this machine's snapshots (restic's --host); empty: the system's. Set
    // where several machines share a repository under names that are not unique.
    std::string snapshotHost;
    // How long weekly backups are kept (`setretention`); no bound by default.
    RetentionLimit retention;

    // A missing file is an empty configuration; an unreadable or corrupt one throws Failure
    // that names the file.
    static Config load(const Paths &paths);
    // The configuration in `data`, relative paths taken against `home`; nothing when corrupt.
    static std::optional<Config> fromBytes(std::string_view data, const std::string &home);
    void save(const Paths &paths) const;
    // What save() writes.
    std::string toBytes() const;

    const Destination *find(const std::string &id) const;
    // `usual` when no destination was refused, else what makes the stored one unusable.
    std::string noDestinationText(const std::string &usual) const;
    // The cause to report where no destination is usable.
    Reason noDestinationReason() const
    {
        return refused.empty() ? Reason::NoDestination : Reason::DestinationRefused;
    }
};

// Read-modify-write of the configuration under a lock, so that two commands that change it
// at the same time do not lose each other's change.
class ConfigEdit
{
public:
    explicit ConfigEdit(const Paths &paths);
    Config &config() { return config_; }
    void commit() { config_.save(paths_); }

private:
    const Paths &paths_;
    UniqueFd lock_;
    Config config_;
};

// Records `repositoryId` for the destination `destinationId` under the configuration lock;
// false when that destination is no longer configured. Throws Failure when the file cannot be
// read or written.
bool recordRepositoryId(const Paths &paths, const std::string &destinationId,
                        const std::string &repositoryId);

} // namespace tmutil
