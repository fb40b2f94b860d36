#pragma once

#include <string>
#include <vector>

namespace tmutil {

// verifychecksums [--destination ID]: reads the next part of the stored data of a destination
// (the latest one by default) with `restic check --read-data-subset`, at idle CPU and disk
// priority, holding the worker lock so that no backup runs meanwhile; `stopbackup` stops it.
// Records the result for `status -X` (LastVerification) and exits 0 (no errors), 1 (damage
// found, or it could not check) or 130 (stopped).
int verifyChecksums(const std::vector<std::string> &args);

} // namespace tmutil
