#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace tmutil::repofolder {

// Which file a path names right now: a disk that went away leaves a different file (or
// none) at the same path.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity &) const = default;
};
std::optional<FileIdentity> identityOf(const std::string &path);

// A local repository's configuration file as it was when the repository was opened. restic
// never rewrites it during a backup, and its content (encrypted with a random nonce) is
// unique to one repository: another file or none at its path means the repository has gone.
// The content is compared only when the file's identity differs, for file systems whose
// inode numbers are not stable (FUSE).
class ConfigWitness
{
public:
    static std::optional<ConfigWitness> take(const std::string &repository);
    bool stillThere();
    const std::string &content() const { return content_; }

private:
    std::string path_;
    FileIdentity identity_;
    std::string content_;
};

// True when `folder` holds restic's empty layout of a local repository and nothing else
// (data with its two-hex-digit subfolders, index, keys, locks, snapshots; no file at all):
// what a `restic init` that was killed before writing its first file leaves.
bool isInterruptedInit(const std::string &folder);
// Removes that layout (empty folders only), leaving `folder` itself. False when something
// could not be removed.
bool removeInterruptedInit(const std::string &folder);

struct Leftovers
{
    int removedFiles = 0;
    bool foreignLeft = false; // something that is not restic's kept everything in place
};
// Removes what restic wrote into `folder` when the repository it meant to write to was gone:
// files named by restic's IDs inside its layout and written at or after `since` (seconds
// since 1970), then the emptied layout folders, then `folder` itself when it came into being
// at or after `since` and is empty. When anything else lies there (an older file too),
// nothing is removed. No symbolic link is followed.
Leftovers removeResticLeftovers(const std::string &folder, int64_t since);

} // namespace tmutil::repofolder
