#pragma once

#include <string>
#include <vector>

namespace tmutil {

// What is backed up: added folders, presets, and what the next backup would read.

// addinclusion / removeinclusion PATH...
int changeInclusions(const std::vector<std::string> &args, bool add);
// isexcluded PATH...: `[Excluded]    PATH` or `[Included]    PATH`, one a line
int isExcluded(const std::vector<std::string> &args);
// setpreset NAME on|off
int setPreset(const std::vector<std::string> &args);
// backupset [-X]: the home folder, the added folders, the exclusions and the presets
int backupSet(const std::vector<std::string> &args);
// estimate [-X] [--sizes] [--progress]
int estimate(const std::vector<std::string> &args);

} // namespace tmutil
