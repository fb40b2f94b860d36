#pragma once

#include <string>
#include <vector>

namespace tmutil {

// `version`: this program's version on the first line, the restic it backs up with on the
// second ("restic 0.14.0", or "restic: not installed").
int version(const std::vector<std::string> &args);

// restic's own version line reduced to its first two words; empty when it is not one.
std::string resticVersionFromOutput(const std::string &output);

} // namespace tmutil
