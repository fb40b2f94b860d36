#pragma once

#include <string>
#include <vector>

namespace tmutil {

// startbackup [--block] [--auto] [--destination ID]
int startBackup(const std::vector<std::string> &args);
int stopBackup();
// listbackups (latestOnly false) and latestbackup (true)
int listBackups(bool latestOnly);
// __worker [ID]: the detached worker, started by startbackup only.
int worker(const std::vector<std::string> &args);

} // namespace tmutil
