#pragma once

#include "Fs.h"

#include <cstdint>
#include <string>

namespace tmutil {

// The hidden folder beside a restore's target that restic restores into before the rename.
// It holds a lock for as long as its restore runs, so that a later restore into the same
// folder recognises one left by a killed run and removes it.
class RestoreScratch
{
public:
    // Makes <parent>/.tmutil-restore-XXXXXX; first removes those of ended runs. Throws Failure.
    explicit RestoreScratch(const std::string &parent);
    ~RestoreScratch();
    RestoreScratch(const RestoreScratch &) = delete;
    RestoreScratch &operator=(const RestoreScratch &) = delete;

    const std::string &path() const { return path_; }

private:
    std::string path_;
    UniqueFd lock_;
};

// Removes a folder and everything in it, never following links.
void removeTree(const std::string &path);

// Bytes of regular files under `path` (links not followed); `written` counts what is on
// disk so far rather than the size a file was given.
int64_t bytesUnder(const std::string &path, bool written = false);

} // namespace tmutil
