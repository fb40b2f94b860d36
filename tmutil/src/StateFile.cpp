/*
 * Stores two records as property lists: the state of a running backup and the outcome of earlier
 * ones. For each, the writer builds a dictionary and replaces the file atomically with mode 0600,
 * and the reader looks up the same keys, so a key must change on both sides together. Unusable
 * input gives no live state at all, but an empty history. A write replaces the whole file, so a
 * change to the history means reading it, altering the object and writing it back; the small
 * methods at the end alter the object in memory.
 */
#include "StateFile.h"

#include "Fs.h"
#include "Plist.h"
#include "PrintableText.h"

#include <algorithm>
#include <plist/plist.h>

namespace tmutil {

std::optional<LiveState> LiveState::read(const std::string &path)
{
    auto data = fs::readFile(path, 64 * 1024);
    if (!data)
        return std::nullopt;
    return fromBytes(*data);
}

std::optional<LiveState> LiveState::fromBytes(std::string_view data)
{
    pl::Ptr root = pl::parseOwnFile(data);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;
    plist_t r = root.get();
    // This key marks the dictionary as a live state. The others are not required, so a file
    // lacking some of them is still accepted.
    if (!plist_dict_get_item(r, "Running"))
        return std::nullopt;
    LiveState s;
    // Just the integer 1 reads as true; 0 or 2 reads as false.
    s.running = pl::getInt(r, "Running") == 1;
    s.stopping = pl::getInt(r, "Stopping") == 1;
    s.phase = pl::getString(r, "BackupPhase");
    // A missing key has to mean "not known", which is -1; 0 would claim a backup that has just
    // begun.
    s.percent = pl::getReal(r, "Percent", -1);
    s.progress.files = pl::getInt(r, "files");
    s.progress.totalFiles = pl::getInt(r, "totalFiles");
    s.progress.bytes = pl::getInt(r, "bytes");
    s.progress.totalBytes = pl::getInt(r, "totalBytes");
    s.progress.timeRemaining = pl::getInt(r, "TimeRemaining");
    s.dateOfStateChange = pl::getInt(r, "DateOfStateChange");
    s.started = pl::getInt(r, "Started");
    s.destinationId = pl::getString(r, "DestinationID");
    s.workerPid = pl::getInt(r, "WorkerPID");
    return s;
}

// Writes each field even at its default, so Running is present in an idle state too and
// fromBytes() accepts the file.
void LiveState::write(const std::string &path, bool durable) const
{
    pl::Ptr root = pl::newDict();
    plist_t r = root.get();
    pl::setInt(r, "Running", running ? 1 : 0);
    pl::setInt(r, "Stopping", stopping ? 1 : 0);
    pl::setString(r, "BackupPhase", phase);
    pl::setReal(r, "Percent", percent);
    pl::setInt(r, "files", progress.files);
    pl::setInt(r, "totalFiles", progress.totalFiles);
    pl::setInt(r, "bytes", progress.bytes);
    pl::setInt(r, "totalBytes", progress.totalBytes);
    pl::setInt(r, "TimeRemaining", progress.timeRemaining);
    pl::setInt(r, "DateOfStateChange", dateOfStateChange);
    pl::setInt(r, "Started", started);
    pl::setString(r, "DestinationID", destinationId);
    pl::setInt(r, "WorkerPID", workerPid);
    // The caller decides about durability here, whereas History::write() asks for it on each
    // write.
    fs::writeAtomic(path, pl::toXml(r), 0600, durable);
}

History History::read(const std::string &path)
{
    auto data = fs::readFile(path, pl::kMaxOwnFileBytes);
    // A file that cannot be read ends the same way as one that cannot be parsed, so callers cannot
    // tell a first run from a damaged file.
    return data ? fromBytes(*data) : History{};
}

History History::fromBytes(std::string_view data)
{
    History h;
    pl::Ptr root = pl::parseOwnFile(data);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return h;
    plist_t r = root.get();
    h.lastDestinationId = pl::getString(r, "LastDestinationID");
    h.lastAttemptDestinationId = pl::getString(r, "LastAttemptDestinationID");
    h.lastResult = pl::getString(r, "LastResult");
    h.lastMessage = pl::getString(r, "LastMessage");
    h.lastReason = pl::getString(r, "LastReason");
    h.lastSnapshotId = pl::getString(r, "LastSnapshotID");
    h.lastEnd = pl::getInt(r, "LastEnd");
    h.lastSuccess = pl::getInt(r, "LastSuccess");
    h.unreadableFiles = pl::getInt(r, "UnreadableFiles");
    h.unreadablePaths = pl::getStrings(r, "UnreadablePaths");
    h.roomMadeFrom = pl::getInt(r, "RoomMadeFrom");
    h.roomMadeTo = pl::getInt(r, "RoomMadeTo");
    h.roomMadeCount = pl::getInt(r, "RoomMadeCount");
    // The default -1 keeps "no summary was read" apart from a backup that processed 0 files.
    h.filesCopied = pl::getInt(r, "FilesCopied", -1);
    h.bytesCopied = pl::getInt(r, "BytesCopied", -1);
    h.initializedIds = pl::getStrings(r, "InitializedDestinations");
    h.appendOnlyIds = pl::getStrings(r, "AppendOnlyDestinations");
    h.refusedAt = pl::getInt(r, "RefusedAt");
    h.refusalMessage = pl::getString(r, "RefusalMessage");
    h.refusalReason = pl::getString(r, "RefusalReason");
    return h;
}

void History::write(const std::string &path) const
{
    pl::Ptr root = pl::newDict();
    plist_t r = root.get();
    pl::setString(r, "LastDestinationID", lastDestinationId);
    pl::setString(r, "LastAttemptDestinationID", lastAttemptDestinationId);
    pl::setString(r, "LastResult", lastResult);
    // The app shows the message as it is; a control sequence quoted from restic would show too.
    pl::setString(r, "LastMessage", printableText(lastMessage, LineBreaks::Keep));
    // An empty reason leaves the key out, so the file does not record a cause that is not known.
    if (!lastReason.empty())
        pl::setString(r, "LastReason", lastReason);
    pl::setString(r, "LastSnapshotID", lastSnapshotId);
    pl::setInt(r, "LastEnd", lastEnd);
    pl::setInt(r, "LastSuccess", lastSuccess);
    pl::setInt(r, "UnreadableFiles", unreadableFiles);
    if (!unreadablePaths.empty())
        pl::setStrings(r, "UnreadablePaths", unreadablePaths);
    // The count decides for all three: with a count of 0 the two dates are dropped, whatever they
    // hold.
    if (roomMadeCount > 0) {
        pl::setInt(r, "RoomMadeFrom", roomMadeFrom);
        pl::setInt(r, "RoomMadeTo", roomMadeTo);
        pl::setInt(r, "RoomMadeCount", roomMadeCount);
    }
    // The counts are written as a pair. If one is -1 neither is stored, and both read back as -1.
    if (filesCopied >= 0 && bytesCopied >= 0) {
        pl::setInt(r, "FilesCopied", filesCopied);
        pl::setInt(r, "BytesCopied", bytesCopied);
    }
    // Written even when empty, unlike the append-only list below.
    pl::setStrings(r, "InitializedDestinations", initializedIds);
    if (!appendOnlyIds.empty())
        pl::setStrings(r, "AppendOnlyDestinations", appendOnlyIds);
    // The time decides for the whole group. After clearRefusal() it is 0, so the next write
    // removes an earlier refusal from the file.
    if (refusedAt > 0) {
        pl::setInt(r, "RefusedAt", refusedAt);
        pl::setString(r, "RefusalMessage", refusalMessage);
        pl::setString(r, "RefusalReason", refusalReason);
    }
    fs::writeAtomic(path, pl::toXml(r), 0600, true);
}

// Compares ids exactly; an id that is not in the list, or an empty list, gives false.
bool History::wasInitialized(const std::string &id) const
{
    return std::find(initializedIds.begin(), initializedIds.end(), id) != initializedIds.end();
}

bool History::isAppendOnly(const std::string &id) const
{
    return std::find(appendOnlyIds.begin(), appendOnlyIds.end(), id) != appendOnlyIds.end();
}

void History::clearRefusal()
{
    // Zero is the value that write() and the status reports take for "no refusal". The file keeps
    // the old one until write() is called.
    refusedAt = 0;
    refusalMessage.clear();
    refusalReason.clear();
}

void History::setAppendOnly(const std::string &id, bool appendOnly)
{
    // Erasing first keeps an id from being listed twice: setting it again moves it to the end, and
    // clearing an id that is not listed changes nothing.
    std::erase(appendOnlyIds, id);
    if (appendOnly)
        appendOnlyIds.push_back(id);
}

} // namespace tmutil
