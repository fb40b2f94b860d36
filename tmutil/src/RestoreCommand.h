#pragma once

#include <string>
#include <vector>

namespace tmutil {

// restore [-v] SRC... DST: copies files or folders out of the browsed backups with restic.
int restore(const std::vector<std::string> &args);

} // namespace tmutil
