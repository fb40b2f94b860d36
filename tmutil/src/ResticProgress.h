#pragma once

#include "Json.h"
#include "StateFile.h"

#include <string>
#include <string_view>

namespace tmutil {

// restic's JSON progress ("message_type": "status") mapped onto the status document's keys:
// files_done, total_files, bytes_done, total_bytes, seconds_remaining; a field that restic
// omits reads as 0, but an omitted seconds_remaining as -1 (no estimate yet). Percent is restic's
// percent_done (0..1), -1 while restic has counted nothing yet and so has no total to measure
// against.
struct ResticProgress
{
    Progress progress;
    double percent = -1;
};
ResticProgress progressFromStatus(const json::Value &statusMessage);

// restic's summary ("message_type": "summary"): the totals processed, complete.
ResticProgress progressFromSummary(const json::Value &summaryMessage);

// One line of `restic backup --json`, read without side effects.
struct ResticMessage
{
    enum class Kind { NotJson, Status, Summary, Error, Other };
    Kind kind = Kind::NotJson;
    ResticProgress progress; // Status, Summary
    std::string snapshotId;  // Summary
    long long filesNew = 0, filesChanged = 0;
    double dataAdded = 0;
    std::string item, during, error; // Error: what could not be read, when, and why
};
ResticMessage readResticLine(std::string_view line);

} // namespace tmutil
