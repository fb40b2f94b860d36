#pragma once

#include "FailureReason.h"

#include <stdexcept>
#include <string>

namespace tmutil {

// A failure the user must read: its text is printed (or logged by the worker) as it is. Its
// reason is what a failed backup records for the app.
class Failure : public std::runtime_error
{
public:
    explicit Failure(const std::string &message, int exitCode = 1, Reason reason = Reason::Other)
        : std::runtime_error(message), exitCode_(exitCode), reason_(reason)
    {
    }
    int exitCode() const { return exitCode_; }
    Reason reason() const { return reason_; }

private:
    int exitCode_;
    Reason reason_;
};

// Exit codes of the command lines.
enum ExitCode : int {
    ExitOk = 0,
    ExitFailed = 1,
    ExitUsage = 2,
    ExitIncomplete = 3, // snapshot made, some files could not be read (restic's code)
    ExitDiskAway = 4,   // not started: the destination's disk is not connected (not a failure)
    ExitStopped = 130,  // the backup was stopped (restic's code for an interrupt)
    // Why setdestination could not open or create the repository (nothing was stored).
    ExitWrongPassword = 10,
    ExitUnreachable = 11,
    ExitNotARepository = 12,
    ExitPermissionDenied = 13,
    ExitParentMissing = 14,
    ExitNoRepositoryYet = 15, // --existing: the place holds no repository (none was made)
    // Address refused: text of the address would reach another program's options (an sftp
    // user, host or port that ssh could read as one, an rclone remote starting with '-');
    // nothing was stored.
    ExitAddressRefused = 16,
};

} // namespace tmutil
