#pragma once

#include "Fs.h"
#include "Paths.h"

#include <cstdint>
#include <string>

namespace tmutil {

// The hidden folder a restore writes into beside its target (".tmutil-restore-XXXXXX"),
// recorded in the state folder (restores/) under a lock held as long as the restore runs, so
// that a restore killed midway leaves it only until removeRestoreLeftovers() next runs.
class RestoreScratch
{
public:
    // Throws Failure when `parent` takes no new folder.
    RestoreScratch(const Paths &paths, const std::string &parent);
    ~RestoreScratch(); // removes the folder and its record
    RestoreScratch(const RestoreScratch &) = delete;
    RestoreScratch &operator=(const RestoreScratch &) = delete;

    const std::string &path() const { return path_; }

private:
    std::string path_, record_;
    UniqueFd lock_;
};

// Removes the hidden folders of restores that no longer run, wherever they were made; run by
// each restore and each backup.
void removeRestoreLeftovers(const Paths &paths);

// Writes every file and folder under `path` to disk (fsync), so that what is renamed into place
// afterwards never shows up empty after a power cut. False when one could not be written.
bool syncTree(const std::string &path);

// Removes `path` and everything under it, following no symlink.
void removeTree(const std::string &path);

// Bytes of regular files under `path` (links not followed); `written` counts what is on
// disk so far rather than the size a file was given.
int64_t bytesUnder(const std::string &path, bool written = false);

} // namespace tmutil
