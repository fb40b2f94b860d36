#pragma once

#include <string>

namespace tmutil {

// Reads a repository password: from the terminal (no echo, asked twice) when standard input
// is one, otherwise the first line of standard input. Throws Failure.
std::string readPassword();

} // namespace tmutil
