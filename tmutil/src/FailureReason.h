#pragma once

#include <optional>
#include <string_view>

namespace tmutil {

// Why a backup did not end well, in words a program can act on: the app words each cause in
// the user's language and offers its fix. Stored in the history by name; `status -X` shows it
// as LastResult's "Reason".
enum class Reason {
    Other,
    NoDestination,      // none is set (or the one asked for is gone): choose one
    DestinationRefused, // the stored one's address is refused by this version: choose it again
    DiskAway,           // the destination's disk is not there (unplugged, not mounted)
    DiskFull,           // the destination has no room left
    WrongPassword,      // the stored repository password opens it no more, or is missing
    Unreachable,        // the server did not answer, or its name does not resolve
    HostKeyChanged,     // ssh: the server's host key differs from the one on record
    HostKeyUnknown,     // ssh: no host key on record for the server
    AccessDenied,       // the server or the file system refused the login or the writing
    UnreadableFiles,    // a snapshot was made, but some files could not be read
};

const char *reasonName(Reason reason);
// The reason a stored name stands for; nothing for a name this version does not know.
std::optional<Reason> reasonNamed(std::string_view name);

} // namespace tmutil
