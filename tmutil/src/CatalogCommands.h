#pragma once

#include <string>
#include <vector>

namespace tmutil {

// Read-only questions about the backups at the latest destination, for a window that shows
// them. Each answers from restic directly, without the browse mount.

// backupinfo -X: this machine's backups with their dates, oldest first.
int backupInfo(const std::vector<std::string> &args);
// listfolder -X BACKUP PATH: the entries of one folder in one backup.
int listFolder(const std::vector<std::string> &args);
// versions -X PATH: the path in every backup, marking where it appears, changes and goes.
int versions(const std::vector<std::string> &args);
// search [--backup BACKUP] TEXT: names holding TEXT, one line per entry as restic finds it.
int search(const std::vector<std::string> &args);

} // namespace tmutil
