#include "ResticProgress.h"

namespace tmutil {

ResticProgress progressFromStatus(const json::Value &m)
{
    ResticProgress r;
    Progress &p = r.progress;
    p.files = m.integer("files_done");
    p.totalFiles = m.integer("total_files");
    p.bytes = m.integer("bytes_done");
    p.totalBytes = m.integer("total_bytes");
    p.timeRemaining = m.integer("seconds_remaining");
    if (p.totalBytes > 0) {
        double d = m.number("percent_done");
        r.percent = d < 0 ? 0 : d > 1 ? 1 : d;
    } else if (p.totalFiles > 0) {
        // Only empty files so far: count files instead.
        r.percent = static_cast<double>(p.files) / static_cast<double>(p.totalFiles);
    }
    return r;
}

ResticProgress progressFromSummary(const json::Value &m)
{
    ResticProgress r;
    r.progress.files = r.progress.totalFiles = m.integer("total_files_processed");
    r.progress.bytes = r.progress.totalBytes = m.integer("total_bytes_processed");
    r.percent = 1;
    return r;
}

} // namespace tmutil
