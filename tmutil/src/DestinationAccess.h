#pragma once

#include "Config.h"
#include "ResticRunner.h"

#include <string>
#include <utility>
#include <vector>

namespace tmutil {

// Everything restic needs to open a destination: the address with the server's password put
// back, the repository password, the ssh command of an sftp: address, the cache and the
// upload limit (KiB/s, 0 for none). Throws Failure (no restic, a password that cannot be read).
ResticTarget resticTarget(const Paths &paths, const Destination &destination,
                          int64_t uploadLimitKiB = 0);

// The texts that must not reach a log, with what to write instead: the full address and the
// server's password, as typed and percent-decoded.
using SecretMasks = std::vector<std::pair<std::string, std::string>>;
SecretMasks secretMasks(const Address &address, const std::string &fullAddress);

// `text` with every secret of `masks` replaced.
std::string masked(std::string text, const SecretMasks &masks);

// The percent-decoded form of a URL part.
std::string percentDecoded(const std::string &text);

} // namespace tmutil
