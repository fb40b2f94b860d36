#include "ResticProgress.h"

#include <cstring>

namespace tmutil {

namespace {

// restic gives either {"message": "..."} or, for a file it could not open, Go's path error as
// it is: {"Op": "open", "Path": "docs/a", "Err": 13}.
void readResticErrorObject(const json::Value &e, ResticMessage &out)
{
    out.error = json::string(e, "message");
    if (out.item.empty())
        out.item = json::string(e, "Path");
    if (!out.error.empty())
        return;
    const long long err = json::integer(e, "Err", 0);
    const std::string op = json::string(e, "Op");
    if (err > 0 && err < 4096)
        out.error = std::strerror(static_cast<int>(err));
    if (!op.empty())
        out.error = out.error.empty() ? op + " failed" : op + ": " + out.error;
}

} // namespace

ResticProgress progressFromStatus(const json::Value &m)
{
    ResticProgress r;
    Progress &p = r.progress;
    p.files = json::integer(m, "files_done");
    p.totalFiles = json::integer(m, "total_files");
    p.bytes = json::integer(m, "bytes_done");
    p.totalBytes = json::integer(m, "total_bytes");
    // restic leaves the estimate out while it has none: -1 is the status document's unknown.
    p.timeRemaining =
        json::member(m, "seconds_remaining") ? json::integer(m, "seconds_remaining") : -1;
    if (p.totalBytes > 0) {
        double d = json::number(m, "percent_done");
        r.percent = !(d >= 0) ? 0 : d > 1 ? 1 : d;
    } else if (p.totalFiles > 0) {
        // Only empty files so far: count files instead.
        double d = static_cast<double>(p.files) / static_cast<double>(p.totalFiles);
        r.percent = !(d >= 0) ? 0 : d > 1 ? 1 : d;
    }
    return r;
}

ResticProgress progressFromSummary(const json::Value &m)
{
    ResticProgress r;
    r.progress.files = r.progress.totalFiles = json::integer(m, "total_files_processed");
    r.progress.bytes = r.progress.totalBytes = json::integer(m, "total_bytes_processed");
    r.percent = 1;
    return r;
}

ResticMessage readResticLine(std::string_view line)
{
    ResticMessage out;
    std::optional<json::Value> m = json::parse(line);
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
        if (const json::Value *e = json::member(*m, "error"))
            readResticErrorObject(*e, out);
    } else {
        out.kind = ResticMessage::Kind::Other;
    }
    return out;
}

} // namespace tmutil
