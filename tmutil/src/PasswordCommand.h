#pragma once

#include <string>
#include <vector>

namespace tmutil {

// setpassword [--destination ID]: takes the repository password anew for a destination whose
// password was changed elsewhere (`restic key passwd` on another machine), checks that it
// opens that very repository, and only then stores it. The destination is not typed again.
int setPassword(const std::vector<std::string> &args);

} // namespace tmutil
