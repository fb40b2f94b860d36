/*
 * Turns the lines restic prints into the worker's state. Lines of a running backup go through
 * onBackupLine, which updates the progress, feeds the watches for a stalled restic, a full disk
 * and a vanished repository, and takes the snapshot ID from the summary. Standard error goes
 * through onStderrLine, which keeps the text that other methods classify after a failure. query
 * runs the short calls and returns their output, and unreadable files reported on either stream
 * meet in noteUnreadable.
 */
#include "BackupWorker.h"
#include "ResticErrors.h"
#include "ResticProgress.h"

#include <cstdio>

namespace tmutil::worker {

namespace {

constexpr size_t kMaxLoggedErrors = 50;

// Decimal units: 1234567 is divided twice and gives "1.2 MB", while 999 stays "999 B". Above TB
// there is no further unit, so the number just grows.
std::string humanBytes(double b)
{
    const char *units[] = {"B", "kB", "MB", "GB", "TB"};
    int u = 0;
    while (b >= 1000 && u < 4) {
        b /= 1000;
        ++u;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, u ? "%.1f %s" : "%.0f %s", b, units[u]);
    return buf;
}

} // namespace

// `count` may exceed the names kept: two names a and b with a count of 5 give ": a, b and 3 more
// (listed in the backup log)."
std::string unreadableSummary(const std::vector<std::string> &named, size_t count)
{
    if (count == 0)
        return " (restic named none of them).";
    if (named.empty())
        return " (listed in the backup log).";
    std::string out = ": ";
    for (size_t i = 0; i < named.size(); ++i)
        out += (i ? ", " : "") + named[i];
    if (count > named.size())
        out += " and " + std::to_string(count - named.size()) + " more";
    return out + " (listed in the backup log).";
}

// Returns nothing when restic fails; the reason is then in lastResticError_ and stderrTail_. Both
// are cleared by the next query, so a caller must use them before that.
std::optional<std::string> Worker::query(const std::vector<std::string> &args)
{
    stderrTail_.clear();
    lastResticError_.clear();
    std::string out;
    int rc = restic_->run(
        args,
        [&](const std::string &l) {
            // Bounds the memory used: once 8 MiB are reached, further lines are dropped without an
            // error.
            if (out.size() < (8u << 20))
                out += l + "\n";
        },
        [this](const std::string &l) { onStderrLine(l); }, false);
    if (rc != 0)
        return std::nullopt;
    return out;
}

void Worker::noteUnreadable(const ResticMessage &msg)
{
    // The count goes on past the logging limit, so the history gets the full number even when the
    // log names only the first 50.
    if (loggedErrors_++ < kMaxLoggedErrors)
        log_.line("restic could not back up " + msg.item + " (" + msg.during + "): " + msg.error);
    if (unreadablePaths_.size() < kNamedUnreadable && !msg.item.empty())
        unreadablePaths_.push_back(msg.item);
}

void Worker::onStderrLine(const std::string &line)
{
    if (line.empty())
        return;
    // restic 0.14 reports a file it cannot read on standard error, as JSON.
    if (line.front() == '{') {
        const ResticMessage msg = readResticLine(line);
        // Returning here keeps unreadable files out of stderrTail_, where they could be mistaken
        // for the reason a whole call failed.
        if (msg.kind == ResticMessage::Kind::Error) {
            noteUnreadable(msg);
            return;
        }
    }
    log_.line("restic: " + line);
    // ssh's lines are relayed after restic's own; a message quotes them where ssh failed.
    if (!isSshLine(line))
        lastResticError_ = line;
    stderrTail_ += line + "\n";
    // Keeps the newest 16384 bytes, since the error that ended restic comes last; the first line
    // left may be cut.
    if (stderrTail_.size() > 16384)
        stderrTail_.erase(0, stderrTail_.size() - 16384);
}

void Worker::onBackupLine(const std::string &line)
{
    const ResticMessage msg = readResticLine(line);
    switch (msg.kind) {
    case ResticMessage::Kind::NotJson:
        if (!line.empty())
            log_.line("restic: " + line);
        break;
    case ResticMessage::Kind::Status:
        watchDestination(false);
        // A status line after the summary must not overwrite its final figures.
        if (sawSummary_)
            break;
        {
            const Progress &was = state_.progress;
            const Progress &now = msg.progress.progress;
            // Only changed figures count as progress: restic repeats its status while stuck, and
            // counting each line would hide that. The comparison must come before state_.progress
            // is overwritten, because `was` refers to it.
            if (now.files != was.files || now.bytes != was.bytes ||
                now.totalFiles != was.totalFiles || now.totalBytes != was.totalBytes) {
                restic_->noteProgress();
                fullDisk_.noteProgress(std::chrono::steady_clock::now());
            }
            // The test for totals above 0 keeps an early status of 0 of 0 files from passing as
            // everything read.
            fullDisk_.noteEverythingRead(now.totalFiles > 0 && now.files >= now.totalFiles &&
                                         now.bytes >= now.totalBytes);
        }
        state_.progress = msg.progress.progress;
        state_.percent = msg.progress.percent;
        if (state_.phase != "Copying")
            setPhase("Copying");
        else
            writeState(false);
        break;
    case ResticMessage::Kind::Summary: {
        sawSummary_ = true;
        snapshotId_ = msg.snapshotId;
        state_.progress = msg.progress.progress;
        state_.percent = msg.progress.percent;
        const Progress &p = state_.progress;
        log_.line("Snapshot " + snapshotId_ + " saved: " + std::to_string(p.totalFiles) +
                  " files (" + std::to_string(msg.filesNew) + " new, " +
                  std::to_string(msg.filesChanged) + " changed), " +
                  humanBytes(static_cast<double>(p.totalBytes)) + " processed, " +
                  humanBytes(msg.dataAdded) + " added.");
        setPhase("Finishing");
        // Checks at once, whatever the time since the last check, as no further status line may
        // follow.
        watchDestination(true);
        break;
    }
    case ResticMessage::Kind::Error:
        noteUnreadable(msg);
        break;
    case ResticMessage::Kind::Other:
        break;
    }
}

} // namespace tmutil::worker
