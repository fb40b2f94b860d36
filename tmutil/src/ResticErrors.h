#pragma once

#include <string>

namespace tmutil {

// What went wrong in a restic run, read from what it wrote on standard error.
enum class ResticProblem {
    None,
    WrongPassword,
    NoRepository,
    DiskFull,
    Unreachable,
    Locked,
    Other
};

ResticProblem classifyResticError(const std::string &stderrText);

// A message for the log and for `startbackup --block`: what happened to which destination,
// what to do, and restic's own last line.
std::string explainResticError(ResticProblem problem, const std::string &destination,
                               const std::string &resticSaid);

} // namespace tmutil
