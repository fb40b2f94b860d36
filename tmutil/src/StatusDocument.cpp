#include "StatusDocument.h"

#include "Plist.h"

#include <cstdio>
#include <ctime>

namespace tmutil {

namespace {

std::string localTime(int64_t t)
{
    if (t <= 0)
        return "-";
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm;
    localtime_r(&tt, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

} // namespace

std::string statusXml(const LiveState &s)
{
    pl::Ptr root = pl::newDict();
    plist_t r = root.get();
    pl::setString(r, "ClientID", "brindlewick-tmutil");
    pl::setInt(r, "Running", s.running ? 1 : 0);
    pl::setInt(r, "Stopping", s.running && s.stopping ? 1 : 0);
    if (!s.running) {
        pl::setReal(r, "Percent", -1);
        return pl::toXml(r);
    }
    pl::setString(r, "BackupPhase", s.phase);
    pl::setReal(r, "Percent", s.percent);
    plist_t p = plist_new_dict();
    pl::setInt(p, "files", s.progress.files);
    pl::setInt(p, "totalFiles", s.progress.totalFiles);
    pl::setInt(p, "bytes", s.progress.bytes);
    pl::setInt(p, "totalBytes", s.progress.totalBytes);
    pl::setInt(p, "TimeRemaining", s.progress.timeRemaining);
    // Current macOS nests "Percent" in "Progress"; older versions keep it at the top level.
    pl::setReal(p, "Percent", s.percent);
    plist_dict_set_item(r, "Progress", p);
    pl::setDate(r, "DateOfStateChange", s.dateOfStateChange);
    pl::setString(r, "DestinationID", s.destinationId);
    return pl::toXml(r);
}

std::string statusText(const LiveState &s, const History &h)
{
    std::string out = "Backup session status:\n{\n";
    auto line = [&](const std::string &k, const std::string &v) {
        out += "    " + k + " = " + v + ";\n";
    };
    line("Running", s.running ? "1" : "0");
    line("Stopping", s.running && s.stopping ? "1" : "0");
    if (s.running) {
        line("BackupPhase", s.phase);
        char pct[32];
        std::snprintf(pct, sizeof pct, "%.4g", s.percent);
        line("Percent", pct);
        out += "    Progress = {\n";
        out += "        files = " + std::to_string(s.progress.files) + ";\n";
        out += "        totalFiles = " + std::to_string(s.progress.totalFiles) + ";\n";
        out += "        bytes = " + std::to_string(s.progress.bytes) + ";\n";
        out += "        totalBytes = " + std::to_string(s.progress.totalBytes) + ";\n";
        out += "        TimeRemaining = " + std::to_string(s.progress.timeRemaining) + ";\n";
        out += "    };\n";
        line("DateOfStateChange", localTime(s.dateOfStateChange));
        line("DestinationID", s.destinationId);
    }
    out += "}\n";
    if (!h.lastResult.empty()) {
        out += "Last backup: " + h.lastResult + " at " + localTime(h.lastEnd) + "\n";
        if (!h.lastMessage.empty())
            out += "    " + h.lastMessage + "\n";
    }
    for (const auto &id : h.appendOnlyIds)
        out += "Destination " + id +
               " is append-only: its server refuses deletions; thinning is left to its owner.\n";
    return out;
}

} // namespace tmutil
