/*
 * Renders a live state and a history, both passed in by the caller, as a property list for the app
 * and as plain text. The property list gets the last result, the verification and the away
 * destination whether or not a backup runs; phase and progress follow just for a running one. In
 * both reports a refused start that is at least as recent as the last backup's end takes the place
 * of that backup's result. Messages for the app are first reduced to one bounded line with
 * passwords masked, while the text report prints them as stored.
 */
#include "StatusDocument.h"

#include "Address.h"
#include "Failure.h"
#include "Plist.h"

#include <cstdio>
#include <ctime>

namespace tmutil {

namespace {

std::string localTime(int64_t t)
{
    // Zero or less stands for a time that was not recorded and must not show as a date in 1970.
    if (t <= 0)
        return "-";
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm;
    localtime_r(&tt, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// The stand-in's exit code for a recorded result; -1 for none or one this version does not know.
int exitStatusOf(const std::string &result)
{
    if (result == "Completed")
        return ExitOk;
    if (result == "Incomplete")
        return ExitIncomplete;
    if (result == "Stopped")
        return ExitStopped;
    if (result == "Away")
        return ExitDiskAway;
    // A worker that died shares the code of one that failed; the text report still shows the two
    // words apart.
    if (result == "Failed" || result == "Died")
        return ExitFailed;
    return -1;
}

// The app shows the message in a menu line and a notification: one line of printable text,
// bounded, with any password in an address masked.
std::string oneLineMessage(const std::string &text)
{
    // Counts bytes, not characters, and is applied after masking, which can change the length.
    constexpr size_t kMaxBytes = 400;
    std::string out;
    // A blank waiting to be written. It goes out just before the next printable character, so runs
    // shrink to one space and blanks at either end vanish: "\n a\t\n b " becomes "a b".
    bool blank = false;
    for (unsigned char c : text) {
        // Bytes from 0x80 up pass through, which keeps UTF-8 text intact.
        if (c < 0x20 || c == 0x7F) {
            blank = !out.empty();
            continue;
        }
        if (c == ' ') {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += static_cast<char>(c);
    }
    // Masking goes word by word and comes before the cut, so maskPassword() sees each address
    // whole rather than a shortened piece of it.
    std::string masked;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find(' ', start);
        if (end == std::string::npos)
            end = out.size();
        masked += maskPassword(out.substr(start, end - start));
        if (end < out.size())
            masked += ' ';
        // After the last word this lies past the end of the text, which ends the loop.
        start = end + 1;
    }
    if (masked.size() <= kMaxBytes)
        return masked;
    size_t cut = kMaxBytes;
    // Steps back over UTF-8 continuation bytes so that no character is split. If a three-byte
    // character fills bytes 399 to 401, the cut moves from 400 to 399. The ellipsis is added
    // beyond the limit.
    while (cut > 0 && (static_cast<unsigned char>(masked[cut]) & 0xC0) == 0x80)
        --cut;
    return masked.substr(0, cut) + "\u2026";
}

// Present exactly where the backup failed or left files out (ExitStatus 1 and 3): a good or a
// stopped backup needs no cause. A name this version does not know reads as "Other".
void addReason(plist_t r, int exitStatus, const std::string &recorded)
{
    // The cause follows from the status here, so the recorded name is not looked at.
    if (exitStatus == ExitIncomplete)
        pl::setString(r, "Reason", reasonName(Reason::UnreadableFiles));
    else if (exitStatus == ExitFailed)
        pl::setString(r, "Reason", reasonName(reasonNamed(recorded).value_or(Reason::Other)));
}

// A refused start: no backup ran, so it names no destination.
void addRefusal(plist_t root, const History &h)
{
    // Setting the item at the end hands this node to the root, which frees it with the rest; it
    // must not be freed here.
    plist_t r = plist_new_dict();
    pl::setDate(r, "Date", h.refusedAt);
    pl::setInt(r, "ExitStatus", ExitFailed);
    pl::setString(r, "Message", oneLineMessage(h.refusalMessage));
    addReason(r, ExitFailed, h.refusalReason);
    // A refusal does not hide when a backup last succeeded.
    if (h.lastSuccess > 0)
        pl::setDate(r, "LastSuccessDate", h.lastSuccess);
    plist_dict_set_item(root, "LastResult", r);
}

void addLastResult(plist_t root, const History &h)
{
    // On equal times the refusal wins: refused at 1000 with an end at 1000 shows the refusal, with
    // an end at 1001 the backup.
    if (h.refusedAt > 0 && h.refusedAt >= h.lastEnd)
        return addRefusal(root, h);
    const int exitStatus = exitStatusOf(h.lastResult);
    // With no result, an unknown word or no end time, the key is left out altogether instead of
    // being filled with a placeholder.
    if (exitStatus < 0 || h.lastEnd <= 0)
        return;
    plist_t r = plist_new_dict();
    pl::setDate(r, "Date", h.lastEnd);
    pl::setInt(r, "ExitStatus", exitStatus);
    pl::setString(r, "Message", oneLineMessage(h.lastMessage));
    addReason(r, exitStatus, h.lastReason);
    // The destination that was tried, which after a failure may differ from the one holding the
    // latest snapshot.
    pl::setString(r, "DestinationID", h.lastAttemptDestinationId);
    // addReason() covers just the incomplete and failed statuses, so this one gets its reason
    // here.
    if (exitStatus == ExitDiskAway)
        pl::setString(r, "Reason", "DiskAway");
    if (exitStatus == ExitIncomplete && h.unreadableFiles > 0)
        pl::setInt(r, "UnreadableFiles", h.unreadableFiles);
    if (exitStatus == ExitIncomplete && !h.unreadablePaths.empty()) {
        // Each path is cleaned and bounded like a message, so a long or oddly named one may no
        // longer match the file on disk.
        std::vector<std::string> shown;
        for (const std::string &path : h.unreadablePaths)
            shown.push_back(oneLineMessage(path));
        pl::setStrings(r, "UnreadablePaths", shown);
    }
    if (h.lastSuccess > 0)
        pl::setDate(r, "LastSuccessDate", h.lastSuccess);
    if (h.roomMadeCount > 0) {
        plist_t d = plist_new_dict();
        pl::setDate(d, "FirstDate", h.roomMadeFrom);
        pl::setDate(d, "LastDate", h.roomMadeTo);
        pl::setInt(d, "Count", h.roomMadeCount);
        plist_dict_set_item(r, "DeletedToMakeRoom", d);
    }
    // Only a backup that saved a snapshot has counts of its own.
    if ((exitStatus == ExitOk || exitStatus == ExitIncomplete) && h.filesCopied >= 0 &&
        h.bytesCopied >= 0) {
        pl::setInt(r, "FilesCopied", h.filesCopied);
        pl::setInt(r, "BytesCopied", h.bytesCopied);
    }
    plist_dict_set_item(root, "LastResult", r);
}

} // namespace

std::string statusXml(const LiveState &s, const History &history, const StatusExtras &extras)
{
    // The smart pointer owns the tree and r merely borrows it, so r is valid until this function
    // returns.
    pl::Ptr root = pl::newDict();
    plist_t r = root.get();
    pl::setString(r, "ClientID", "brindlewick-tmutil");
    pl::setInt(r, "Running", s.running ? 1 : 0);
    // A stopping flag left in the state of a backup that no longer runs is reported as 0.
    pl::setInt(r, "Stopping", s.running && s.stopping ? 1 : 0);
    addLastResult(r, history);
    if (extras.verification)
        addLastVerification(r, *extras.verification);
    // The id alone decides whether a destination counts as away; a name without an id is ignored.
    if (!extras.awayId.empty()) {
        pl::setBool(r, "DestinationAway", true);
        pl::setString(r, "DestinationAwayName", oneLineMessage(extras.awayName));
        pl::setString(r, "DestinationAwayID", extras.awayId);
    }
    if (!s.running) {
        // An idle document still carries a percentage, -1 for unknown, but no phase, progress or
        // destination of a current backup.
        pl::setReal(r, "Percent", -1);
        return pl::toDocumentXml(r);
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
    return pl::toDocumentXml(r);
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
        // Four significant digits: 0.123456 prints as 0.1235, and the unknown value as -1.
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
    // The same test as in addLastResult(); the two must agree, or the app and the text would
    // report different outcomes.
    if (h.refusedAt > 0 && h.refusedAt >= h.lastEnd)
        out +=
            "Last start refused at " + localTime(h.refusedAt) + ":\n    " + h.refusalMessage + "\n";
    else if (!h.lastResult.empty()) {
        out += "Last backup: " + h.lastResult + " at " + localTime(h.lastEnd) + "\n";
        if (!h.lastMessage.empty())
            out += "    " + h.lastMessage + "\n";
    }
    // Printed whether or not a backup runs, one line for each listed destination.
    for (const auto &id : h.appendOnlyIds)
        out += "Destination " + id +
               " is append-only: its server refuses deletions; thinning is left to its owner.\n";
    return out;
}

} // namespace tmutil
