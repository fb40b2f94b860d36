#pragma once

#include "Config.h"
#include "ResticRunner.h"

#include <string>
#include <utility>
#include <vector>

namespace tmutil {

// Everything restic needs to open a destination: the address with the server's password put
// back, the repository password, the ssh command of an sftp: address, the cache and the
// upload limit. Throws Failure (no restic, a password that cannot be read).
ResticTarget resticTarget(const Paths &paths, const Destination &destination, const Config &config);

// The texts that must not reach a log, with what to write instead: the full address and the
// server's password, as typed and percent-decoded.
std::vector<std::pair<std::string, std::string>> secretMasks(const Destination &destination,
                                                             const std::string &fullAddress);

// The percent-decoded form of a URL part.
std::string percentDecoded(const std::string &text);

} // namespace tmutil
