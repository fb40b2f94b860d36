#pragma once

#include "Config.h"
#include "StateFile.h"
#include "VerificationRecord.h"

#include <string>

namespace tmutil {

// `status -X`: the XML property list the app reads. "Running" and "Stopping" are integers;
// while running also "BackupPhase", "Percent" (a real, 0..1, -1 while unknown), "Progress"
// (integers "files", "totalFiles", "bytes", "totalBytes", "TimeRemaining"),
// "DateOfStateChange" (a date) and "DestinationID". Once a backup has ended, "LastResult":
// "Date" (when it ended), "ExitStatus" (the exit code `startbackup --block` gives for it),
// "Message" (one line), "DestinationID", and when known "UnreadableFiles" and
// "LastSuccessDate" (when a backup last saved a snapshot); for a backup that saved one, its
// own counts "FilesCopied" and "BytesCopied" (the files and bytes it processed).
// Beside those: "LastVerification" (see VerificationRecord.h) and, while the destination of the
// next backup is a disk that is not connected, "DestinationAway" (true) with
// "DestinationAwayName" and "DestinationAwayID".
struct StatusExtras
{
    const VerificationRecord *verification = nullptr;
    std::string awayName, awayId; // empty: not away
};
std::string statusXml(const LiveState &state, const History &history,
                      const StatusExtras &extras = {});

// `status`: the same in plain text, with the last backup's result.
std::string statusText(const LiveState &state, const History &history);

} // namespace tmutil
