/*
 * Reads one line of restic's JSON output into a ResticMessage. readResticLine parses the line and
 * chooses by "message_type"; status and summary lines go through their own converters, and errors
 * are unpacked in place. Nothing is kept between lines, so each message stands for itself.
 */
#include "ResticProgress.h"

#include <cstring>

namespace tmutil {

ResticProgress progressFromStatus(const json::Value &m)
{
    ResticProgress r;
    Progress &p = r.progress;
    p.files = json::integer(m, "files_done");
    p.totalFiles = json::integer(m, "total_files");
    p.bytes = json::integer(m, "bytes_done");
    p.totalBytes = json::integer(m, "total_bytes");
    p.timeRemaining = json::integer(m, "seconds_remaining");
    if (p.totalBytes > 0) {
        double d = json::number(m, "percent_done");
        // Written as !(d >= 0) so that NaN becomes 0 along with negative values; 1.2 becomes 1.
        r.percent = !(d >= 0) ? 0 : d > 1 ? 1 : d;
    } else if (p.totalFiles > 0) {
        // Only empty files so far: count files instead.
        double d = static_cast<double>(p.files) / static_cast<double>(p.totalFiles);
        // 3 of 12 files give 0.25. With neither total known, percent keeps its initial -1.
        r.percent = !(d >= 0) ? 0 : d > 1 ? 1 : d;
    }
    return r;
}

ResticProgress progressFromSummary(const json::Value &m)
{
    ResticProgress r;
    // A summary has only the processed counts, so each serves as both done and total.
    r.progress.files = r.progress.totalFiles = json::integer(m, "total_files_processed");
    r.progress.bytes = r.progress.totalBytes = json::integer(m, "total_bytes_processed");
    r.percent = 1;
    return r;
}

ResticMessage readResticLine(std::string_view line)
{
    ResticMessage out;
    std::optional<json::Value> m = json::parse(line);
    // Valid JSON that is no object, such as a bare 12, also stays NotJson.
    if (!m || !m->is_object())
        return out;
    const std::string type = json::string(*m, "message_type");
    if (type == "status") {
        out.kind = ResticMessage::Kind::Status;
        out.progress = progressFromStatus(*m);
    } else if (type == "summary") {
        out.kind = ResticMessage::Kind::Summary;
        out.progress = progressFromSummary(*m);
        out.snapshotId = json::string(*m, "snapshot_id");
        out.filesNew = json::integer(*m, "files_new");
        out.filesChanged = json::integer(*m, "files_changed");
        out.dataAdded = json::number(*m, "data_added");
    } else if (type == "error") {
        out.kind = ResticMessage::Kind::Error;
        out.item = json::string(*m, "item");
        out.during = json::string(*m, "during");
        if (const json::Value *e = json::member(*m, "error")) {
            out.error = json::string(*e, "message");
            // restic 0.14 gives a file's error as Go's PathError: {"Op", "Path", "Err": errno}.
            const long long code = json::integer(*e, "Err", -1);
            // A number is used only when there is no message; -1 stands for a missing one. The
            // range keeps the narrowing to int exact. "open" with 13 gives "open: Permission
            // denied" on Linux.
            if (out.error.empty() && code > 0 && code < 4096)
                out.error = json::string(*e, "Op") + ": " + std::strerror(static_cast<int>(code));
        }
    } else {
        out.kind = ResticMessage::Kind::Other;
    }
    return out;
}

} // namespace tmutil
