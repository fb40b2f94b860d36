#pragma once

#include "BackupRules.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tmutil {

struct Tally
{
    int64_t files = 0; // regular files, as restic counts them
    int64_t bytes = 0; // their apparent sizes
};

struct WalkResult
{
    Tally total;                      // what a backup reads
    std::vector<Tally> exclusions;    // per exclusion (with measureLeftOut)
    std::array<Tally, 4> presets{};   // per preset, what it holds
    std::vector<std::string> targets; // `target` folders left out beside a Cargo.toml
    int64_t unreadableFolders = 0;
};

// Walks the roots as restic does: symlinks are not followed, left-out entries are not read
// (with `measureLeftOut` they are, to count what each rule holds). `progress` is called now
// and then with the running total.
WalkResult walkBackupSet(const BackupRules &rules, bool measureLeftOut,
                         const std::function<void(const Tally &)> &progress = {});

} // namespace tmutil
