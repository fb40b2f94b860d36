#pragma once

#include "FailureReason.h"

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
    Unauthorized,     // the server refused the address's user name or password
    HostKeyChanged,   // ssh: the server's host key differs from the one on record
    HostKeyUnknown,   // ssh: no host key on record for the server
    PermissionDenied, // the file system, or ssh's login, refused
    Other
};

ResticProblem classifyResticError(const std::string &stderrText);

// True for restic's warning that it will try a failed operation again ("Save(<data/...>)
// returned error, retrying after 1.2s: ...").
bool isRetryLine(const std::string &stderrLine);

// True for restic's line about a deletion the server refused (403: an append-only server).
bool isDeletionRefused(const std::string &stderrLine);

// The cause recorded for the app. The one place that maps restic's problems to reasons.
Reason reasonFor(ResticProblem problem);

// True for a line of ssh's that restic relayed ("subprocess ssh: ...").
bool isSshLine(const std::string &stderrLine);

// ssh's own last meaningful line among those relayed in `stderrText`, without the prefixes
// ("subprocess ssh: ", "ssh: "): why a server could not be reached, in ssh's words. Empty when
// ssh said nothing of the kind.
std::string sshSaid(const std::string &stderrText);

// A message for the log and for `startbackup --block`: what happened to which destination,
// what to do, and restic's own last line; where ssh was the one that failed (a server not
// reached, a host key or a login refused) and said why, ssh's line instead.
std::string explainResticError(ResticProblem problem, const std::string &destination,
                               const std::string &resticSaid, const std::string &sshSaid = "");

} // namespace tmutil
