#pragma once

#include <string>
#include <vector>

namespace tmutil {

// The command lines; `args` excludes the program name. Returns the exit code; failures are
// printed on standard error.
int runCommand(const std::vector<std::string> &args);

std::string usageText();

} // namespace tmutil
