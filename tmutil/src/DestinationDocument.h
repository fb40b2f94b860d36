#pragma once

#include "Config.h"
#include "DestinationUsage.h"
#include "StateFile.h"

#include <string>

namespace tmutil {

// `destinationinfo -X`: the destination document, a dictionary whose "Destinations" array
// holds one record per destination: "Kind" ("Local" or "Network"), "Name", "ID", "URL"
// (network ones), "MountPoint" (local ones), "LastDestination" (1 for the destination of the
// latest backup, else 0). With `usage`, also "FreeBytes" (local ones: free space of the disk
// holding it, asked now) and, once a backup has measured them, "UsedBytes",
// "OldestBackupDate" and "LatestBackupDate" (dates).
std::string destinationsXml(const Config &config, const History &history,
                            const UsageFile *usage = nullptr);

// `destinationinfo`: the same in plain text.
std::string destinationsText(const Config &config, const History &history,
                             const UsageFile *usage = nullptr);

} // namespace tmutil
