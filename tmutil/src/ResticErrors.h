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
    Unauthorized,   // the server refused the address's user name or password
    HostKeyChanged, // ssh: the server's host key differs from the one on record
    HostKeyUnknown, // ssh: no host key on record for the server
    Other
};

ResticProblem classifyResticError(const std::string &stderrText);

// True for restic's line about a deletion the server refused (403: an append-only server).
bool isDeletionRefused(const std::string &stderrLine);

// A message for the log and for `startbackup --block`: what happened to which destination,
// what to do, and restic's own last line.
std::string explainResticError(ResticProblem problem, const std::string &destination,
                               const std::string &resticSaid);

} // namespace tmutil
