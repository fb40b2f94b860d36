#pragma once

#include "Address.h"
#include "Paths.h"

#include <string>

namespace tmutil {

struct OpenedRepository
{
    std::string id;       // restic's repository ID
    bool created = false; // made now: the folder was missing or empty, the address held none
};

// Opens the repository at `address` with `password`, or creates it where there is none yet
// (a missing or empty folder, an address that holds no repository). Throws Failure with one
// line for the user and an exit code per cause: ExitWrongPassword, ExitUnreachable,
// ExitNotARepository, ExitPermissionDenied, ExitParentMissing; ExitStopped when a signal
// asked it to stop (restic is interrupted cleanly, a creation is let finish).
// With `mayCreate` false a place without a repository is ExitNoRepositoryYet instead.
OpenedRepository openOrCreateRepository(const Paths &paths, const Address &address,
                                        const std::string &password, bool mayCreate = true);

} // namespace tmutil
