/*
 * Stores the limit given on the command line in the configuration and prints, in words, what it
 * keeps.
 */
#include "RetentionCommand.h"

#include "Config.h"
#include "Failure.h"
#include "Fs.h"

#include <unistd.h>

namespace tmutil {

std::string retentionSentence(const RetentionLimit &limit)
{
    // Zero must be told apart first, or no bound would read as "for 0 months"; 12 reads as a year.
    std::string bound = limit.months == 0    ? "until the disk is full"
                        : limit.months == 12 ? "for 1 year"
                                             : "for " + std::to_string(limit.months) + " months";
    return "Every backup of the last 24 hours is kept, then one a day for a month, then one a "
           "week " +
           bound + ".";
}

int setRetention(const std::string &text)
{
    // Parsed before the configuration is opened for editing, so a mistyped word ends with the
    // usage line and changes nothing.
    std::optional<RetentionLimit> limit = RetentionLimit::parse(text);
    if (!limit)
        throw Failure("Usage: tmutil setretention unlimited|1y|6m|3m", ExitUsage);
    Paths paths = Paths::fromEnvironment();
    ConfigEdit edit(paths);
    edit.config().retention = *limit;
    edit.commit();
    std::string line = retentionSentence(*limit) + "\n";
    fs::writeAll(STDOUT_FILENO, line.data(), line.size());
    return ExitOk;
}

} // namespace tmutil
