#pragma once

#include <string>
#include <vector>

namespace tmutil {

// browse [--stop]: serves the backups of the latest destination as a read-only folder and
// prints it; --stop ends that.
int browse(const std::vector<std::string> &args);
// The detached process that runs restic's mount (started by `browse`).
int browser();

} // namespace tmutil
