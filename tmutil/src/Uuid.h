#pragma once

#include <string>

namespace tmutil {

// A random (version 4) UUID in upper case, as Apple's tool prints destination IDs.
std::string newUuid();
bool isUuid(const std::string &text);

} // namespace tmutil
