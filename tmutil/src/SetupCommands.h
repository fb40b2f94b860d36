#pragma once

#include <string>
#include <vector>

namespace tmutil {

// setdestination [-a] [-p] PATH-OR-ADDRESS
int setDestination(const std::vector<std::string> &args);
// removedestination ID
int removeDestination(const std::string &id);
// addexclusion / removeexclusion PATH...
int changeExclusions(const std::vector<std::string> &args, bool add);
// setuploadlimit KIB
int setUploadLimit(const std::string &kib);
int setNoProgressTimeout(const std::string &seconds);
int setSnapshotHost(const std::string &name);

} // namespace tmutil
