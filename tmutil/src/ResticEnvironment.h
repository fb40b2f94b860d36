#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tmutil {

// NAME=value pairs that a restic run sets on top of what it inherits.
using EnvironmentAdditions = std::vector<std::pair<std::string, std::string>>;

// The environment of every restic run, worker or listing alike: `inherited` (NAME=value
// entries) less every RESTIC_* variable, since the repository, its password and restic's
// options come from the stand-in only (a RESTIC_REPOSITORY_FILE or RESTIC_PASSWORD_COMMAND of
// the user's would otherwise point restic somewhere else), plus `additions`, which replace an
// inherited entry of the same name. Entries without '=' are dropped.
std::vector<std::string> resticEnvironment(const std::vector<std::string> &inherited,
                                           const EnvironmentAdditions &additions = {});

// restic reads the repository's address from this descriptor (a pipe the runner fills), so
// that the password of a server address is on no command line and in no environment.
inline constexpr int kRepositoryFileFd = 6;

// What points restic at that descriptor: RESTIC_REPOSITORY_FILE=/dev/fd/6, on top of
// `additions`.
EnvironmentAdditions withRepositoryFile(EnvironmentAdditions additions);

// The same, starting from this process's own environment.
std::vector<std::string> resticEnvironment(const EnvironmentAdditions &additions = {});

} // namespace tmutil
