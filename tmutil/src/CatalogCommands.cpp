/*
 * Answers questions about this machine's backups by running restic and turning its output into a
 * property list or tab-separated lines on stdout. Each command checks the form of its arguments,
 * then builds a Catalog, which settles the destination and runs restic, and passes what comes back
 * through the readers in tmutil::catalog. The three property list commands print once, at the very
 * end, so a failure before that leaves stdout empty. The search prints while restic is still
 * running, so a failure can follow lines already written. Bad arguments and restic's errors leave
 * as Failure.
 */
#include "CatalogCommands.h"

#include "Address.h"
#include "BackupPlan.h"
#include "BackupRules.h"
#include "CatalogReading.h"
#include "Config.h"
#include "DestinationAccess.h"
#include "Failure.h"
#include "Fs.h"
#include "Json.h"
#include "Plist.h"
#include "ResticErrors.h"
#include "ResticRunner.h"
#include "StateFile.h"

#include <algorithm>
#include <clocale>
#include <future>
#include <map>
#include <unistd.h>

namespace tmutil {

namespace {

void print(const std::string &s)
{
    fs::writeAll(STDOUT_FILENO, s.data(), s.size());
}

// One backup as restic lists it.
struct Snapshot
{
    // The time stays as restic wrote it, with its own zone, because backupName cuts the name from
    // it; seconds holds the same moment in UTC for sorting and dates.
    std::string id, shortId, time;
    int64_t seconds = 0;
};

// The latest destination, opened for restic; the same one listbackups and browse use.
class Catalog
{
public:
    // A last destination that is no longer configured falls back to the first one. The pointer
    // dest_ refers into config_.destinations, so config_ must not be changed afterwards, and a
    // copied Catalog would still point into the original.
    Catalog() : paths_(Paths::fromEnvironment()), config_(Config::load(paths_))
    {
        if (config_.destinations.empty())
            throw Failure(config_.noDestinationText("No backup destination is configured."));
        const History history = History::read(paths_.historyFile());
        dest_ = config_.find(history.lastDestinationId);
        if (!dest_)
            dest_ = &config_.destinations.front();
        target_ = resticTarget(paths_, *dest_);
    }

    const Destination &destination() const { return *dest_; }
    const Paths &paths() const { return paths_; }

    // Runs restic; its output lines go to `onLine`. Throws Failure with restic's reason.
    void run(std::vector<std::string> args, const ResticRunner::LineHandler &onLine)
    {
        // Each call has a runner and error texts of its own and assigns no member, which lets
        // versions() have two calls going at once. Lines reach onLine before the exit code is
        // known, so a handler may have seen part of an answer when this throws.
        ResticRunner runner(target_, -1, [] { return false; });
        std::string errors, lastError;
        // The whole error text is kept for classifying the failure, and the last line that is not
        // empty for quoting it. "Fatal: " is 7 characters long, so "Fatal: no such host" is quoted
        // as "no such host".
        const int rc = runner.run(args, onLine, [&](const std::string &l) {
            errors += l + "\n";
            if (!l.empty())
                lastError = l.rfind("Fatal: ", 0) == 0 ? l.substr(7) : l;
        });
        // The explanation may quote the repository address, so secrets from the address and the
        // repository are masked before the text becomes a message.
        if (rc != 0)
            throw Failure(
                masked(explainResticError(classifyResticError(errors), dest_->address.name,
                                          lastError, sshSaid(errors)),
                       secretMasks(dest_->address, target_.repository)));
    }

    // Only this machine's: in a repository that several share, the others' are theirs.
    std::vector<std::string> ownSnapshots() const
    {
        return {"--tag", kSnapshotTag, "--host", snapshotHost(config_)};
    }

    // This machine's backups, oldest first.
    std::vector<Snapshot> snapshots()
    {
        std::string text;
        std::vector<std::string> args = {"snapshots", "--json", "--no-lock"};
        for (const auto &a : ownSnapshots())
            args.push_back(a);
        // Lines are joined without their newlines, which is harmless in JSON because a string
        // cannot contain a raw one.
        run(args, [&](const std::string &l) { text += l; });
        const auto doc = json::parse(text);
        if (!doc || !doc->is_array())
            throw Failure("restic's list of snapshots could not be read.");
        std::vector<Snapshot> list;
        for (const auto &s : *doc) {
            Snapshot snap{json::string(s, "id"), json::string(s, "short_id"),
                          json::string(s, "time")};
            // An entry without a full 64-digit ID or a readable time is left out. Later code
            // relies on this: a time that was read has at least 19 characters, so the fixed cuts
            // in backupName stay in range.
            const auto seconds = catalog::resticTimeSeconds(snap.time);
            if (snap.id.size() != 64 || !seconds)
                continue;
            snap.seconds = *seconds;
            list.push_back(snap);
        }
        // Sorting goes by UTC seconds and not by the text, since two times with different zone
        // offsets do not sort correctly as text. Backups of the same second keep restic's order.
        std::stable_sort(list.begin(), list.end(), [](const Snapshot &a, const Snapshot &b) {
            return a.seconds < b.seconds;
        });
        return list;
    }

    // The snapshot that `given` (a full or short ID) names among this machine's.
    Snapshot snapshotNamed(const std::string &given)
    {
        // Only lowercase digits pass, as the comparison below is exact. A malformed ID is a usage
        // error, while a well-formed one that matches nothing is an ordinary failure.
        if (given.size() < 8 || given.size() > 64 ||
            given.find_first_not_of("0123456789abcdef") != std::string::npos)
            throw Failure("A backup is named by its ID (8 to 64 hexadecimal digits).", ExitUsage);
        // The list runs oldest first, so if two IDs share the given beginning, the older backup is
        // returned. Callers hand the full ID from here to restic, not the text that was typed.
        for (const auto &s : snapshots())
            if (s.id.compare(0, given.size(), given) == 0)
                return s;
        throw Failure("No backup " + given + " at \"" + dest_->address.name + "\".");
    }

private:
    // The order matters: members are initialized as declared, and config_ is loaded from paths_.
    Paths paths_;
    Config config_;
    const Destination *dest_ = nullptr;
    ResticTarget target_;
};

// "2026-12-19T15:01:02.5+01:00" becomes "2026-12-19-150102": the clock time in the zone restic
// recorded, without conversion.
std::string backupName(const Snapshot &s)
{
    // Time Machine's name form, as listbackups prints it.
    return s.time.substr(0, 10) + "-" + s.time.substr(11, 2) + s.time.substr(14, 2) +
           s.time.substr(17, 2);
}

std::string checkedPath(const std::string &path)
{
    if (path.empty() || path[0] != '/' || !isPrintable(path))
        throw Failure("A path in a backup is absolute and has no control characters.", ExitUsage);
    const std::string normal = fs::absolute(path);
    return normal;
}

// A node of restic's JSON (ls, find) as a dictionary of the listing.
void describeNode(plist_t dict, const json::Value &node)
{
    // The mode is cut to its low twelve bits, so type bits above them do not reach the listing. A
    // time that cannot be read leaves ModificationDate out instead of giving a false date.
    pl::setString(dict, "Kind", catalog::kindOfType(json::string(node, "type")));
    pl::setInt(dict, "Size", json::integer(node, "size"));
    pl::setInt(dict, "Mode", json::integer(node, "mode") & 07777);
    if (const auto m = catalog::resticTimeSeconds(json::string(node, "mtime")))
        pl::setDate(dict, "ModificationDate", *m);
}

// The array takes over the node, so the pointer has to release it; otherwise it would be freed
// twice.
void appendTo(plist_t array, pl::Ptr &&item)
{
    plist_array_append_item(array, static_cast<plist_t>(item.release()));
}

// The dictionary owns the array from here on. The caller's raw pointer stays usable for adding
// items as long as the dictionary lives.
void setArray(plist_t dict, const char *key, plist_t array)
{
    plist_dict_set_item(dict, key, array);
}

// The count includes the flag itself and must be at least 1, because args[0] is read once the size
// matches.
bool isXmlFlag(const std::vector<std::string> &args, size_t count)
{
    return args.size() == count && args[0] == "-X";
}

const char *kCatalogUsage = "Usage: brindlewick-tmutil backupinfo -X | listfolder -X BACKUP PATH "
                            "| versions -X PATH | search [--backup BACKUP] TEXT";

} // namespace

int backupInfo(const std::vector<std::string> &args)
{
    if (!isXmlFlag(args, 1))
        throw Failure(kCatalogUsage, ExitUsage);
    Catalog catalog;
    // With no backups the list is empty, and the document still carries an empty Backups array.
    const auto list = catalog.snapshots();
    pl::Ptr doc = pl::newDict();
    pl::setString(doc.get(), "DestinationID", catalog.destination().id);
    plist_t array = plist_new_array();
    for (const auto &s : list) {
        pl::Ptr item = pl::newDict();
        pl::setString(item.get(), "ID", s.id);
        pl::setString(item.get(), "ShortID", s.shortId);
        pl::setString(item.get(), "Name", backupName(s));
        pl::setDate(item.get(), "Date", s.seconds);
        appendTo(array, std::move(item));
    }
    setArray(doc.get(), "Backups", array);
    print(pl::toDocumentXml(doc.get()));
    return ExitOk;
}

int listFolder(const std::vector<std::string> &args)
{
    if (!isXmlFlag(args, 3))
        throw Failure(kCatalogUsage, ExitUsage);
    // The path is checked before the configuration is loaded, so a bad one is reported as a usage
    // error even when no destination is set up.
    const std::string asked = checkedPath(args[2]);
    Catalog catalog;
    const std::string path = pathInBackups(catalog.paths(), asked);
    const Snapshot snap = catalog.snapshotNamed(args[1]);
    // The root counts as found from the start; other folders must turn up in restic's output as a
    // node of type "dir".
    bool found = path == "/";
    pl::Ptr doc = pl::newDict();
    plist_t array = plist_new_array();
    setArray(doc.get(), "Entries", array);
    catalog.run({"ls", "--json", "--no-lock", snap.id, path}, [&](const std::string &line) {
        const auto node = json::parse(line);
        // Lines that are not nodes, such as the one describing the snapshot, are passed over.
        if (!node || json::string(*node, "struct_type") != "node")
            return;
        const std::string p = json::string(*node, "path");
        // The folder's own node only settles whether it is a folder. A path naming a file sets
        // this to false and ends in the failure below.
        if (p == path) {
            found = json::string(*node, "type") == "dir";
            return;
        }
        // Only direct children are listed: for "/home/me", the node "/home/me/a" stays and
        // "/home/me/a/b" is dropped.
        if (fs::parent(p) != path)
            return;
        pl::Ptr item = pl::newDict();
        pl::setString(item.get(), "Name", json::string(*node, "name"));
        describeNode(item.get(), *node);
        appendTo(array, std::move(item));
    });
    // This flag tells an empty folder, which gives an empty Entries array, from a path that is
    // missing or is no folder.
    if (!found)
        throw Failure(asked + " is no folder in backup " + snap.shortId + ".");
    print(pl::toDocumentXml(doc.get()));
    return ExitOk;
}

int versions(const std::vector<std::string> &args)
{
    if (!isXmlFlag(args, 2))
        throw Failure(kCatalogUsage, ExitUsage);
    const std::string asked = checkedPath(args[1]);
    Catalog catalog;
    const std::string path = pathInBackups(catalog.paths(), asked);
    // The list of backups and the search through them at once: together they take as long
    // as the search alone.
    auto listing = std::async(std::launch::async, [&catalog] { return catalog.snapshots(); });
    std::map<std::string, json::Value> hits; // snapshot ID -> the path's node there
    std::string text;
    std::vector<std::string> find = {"find", "--json", "--no-lock"};
    for (const auto &a : catalog.ownSnapshots())
        find.push_back(a);
    // The path is escaped because restic takes a pattern: a folder really named "a[1]" would
    // otherwise match "a1".
    find.push_back(catalog::literalPattern(path));
    try {
        catalog.run(find, [&](const std::string &l) { text += l; });
    } catch (...) {
        // The listing still uses the catalog on its own thread, so it has to end before this
        // function is left. The search's failure is the one reported.
        listing.wait();
        throw;
    }
    // A failure inside the listing thread is thrown again here.
    const auto list = listing.get();
    // Only nodes whose path is exactly the one asked for are kept, at most one per snapshot. The
    // full snapshot ID is the key, matching the IDs in the list.
    if (const auto doc = json::parse(text); doc && doc->is_array())
        for (const auto &snap : *doc)
            if (const json::Value *matches = json::member(snap, "matches");
                matches && matches->is_array())
                for (const auto &m : *matches)
                    if (json::string(m, "path") == path)
                        hits[json::string(snap, "snapshot")] = m;

    pl::Ptr doc = pl::newDict();
    pl::setString(doc.get(), "Path", asked);
    plist_t array = plist_new_array();
    setArray(doc.get(), "Versions", array);
    // Points into hits, which is not changed any more, so it stays valid from one round to the
    // next.
    const json::Value *previous = nullptr;
    bool seenBefore = false;
    // Each backup is compared with the one just before it. A path missing, then present, then
    // present with another size, then missing twice, then back gives Absent, Appeared, Changed,
    // Disappeared, Absent, Returned. Times are compared as text, so a difference within one second
    // still counts as a change.
    for (const auto &s : list) {
        const auto it = hits.find(s.id);
        const json::Value *node = it == hits.end() ? nullptr : &it->second;
        std::string change;
        if (node && !previous)
            change = seenBefore ? "Returned" : "Appeared";
        else if (node)
            change = json::integer(*node, "size") != json::integer(*previous, "size") ||
                             json::string(*node, "mtime") != json::string(*previous, "mtime") ||
                             json::string(*node, "type") != json::string(*previous, "type")
                         ? "Changed"
                         : "Unchanged";
        else
            change = previous ? "Disappeared" : "Absent";
        pl::Ptr item = pl::newDict();
        pl::setString(item.get(), "ID", s.id);
        pl::setString(item.get(), "ShortID", s.shortId);
        pl::setDate(item.get(), "Date", s.seconds);
        pl::setString(item.get(), "Change", change);
        pl::setBool(item.get(), "Present", node != nullptr);
        if (node)
            describeNode(item.get(), *node);
        appendTo(array, std::move(item));
        seenBefore = seenBefore || node;
        previous = node;
    }
    print(pl::toDocumentXml(doc.get()));
    return ExitOk;
}

int search(const std::vector<std::string> &args)
{
    std::string backup, text;
    if (args.size() == 3 && args[0] == "--backup")
        backup = args[1], text = args[2];
    else if (args.size() == 1)
        text = args[0];
    else
        throw Failure(kCatalogUsage, ExitUsage);
    // A slash could never match, because the text is compared with the last part of a path only.
    if (text.empty() || text.find('/') != std::string::npos || !isPrintable(text))
        throw Failure("Search for part of a name: no slash, no control characters.", ExitUsage);
    // nameHolds lowers letters with towlower, which follows this locale; in the default "C" locale
    // letters such as É and é would not match.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    Catalog catalog;
    std::vector<std::string> find = {"find", "--long", "--ignore-case", "--no-lock"};
    if (!backup.empty()) {
        find.push_back("--snapshot");
        // Looking the ID up first limits the search to this machine's backups, as the tag and host
        // do in the other branch.
        find.push_back(catalog.snapshotNamed(backup).id);
    } else {
        for (const auto &a : catalog.ownSnapshots())
            find.push_back(a);
    }
    find.push_back(catalog::containsPattern(text));
    std::string snapshot;
    // restic prints a header for a snapshot and then its entries, so the last header seen tells
    // which backup a line belongs to. Lines before the first header are dropped.
    catalog.run(find, [&](const std::string &line) {
        if (const auto header = catalog::foundHeaderSnapshot(line)) {
            snapshot = *header;
            return;
        }
        const auto found = catalog::parseFoundLine(line);
        // restic also lists what lies inside a matching folder; only names that match count.
        if (snapshot.empty() || !found || !catalog::nameHolds(fs::baseName(found->path), text))
            return;
        const auto mtime = catalog::localTimeSeconds(found->mtime);
        // The path comes last with its tabs and newlines escaped, so a line has exactly five
        // fields. A time that cannot be read is written as 0.
        print(snapshot + "\t" + catalog::kindOfModeLetter(found->modeLetter) + "\t" +
              std::to_string(found->size) + "\t" + std::to_string(mtime.value_or(0)) + "\t" +
              catalog::escapedField(found->path) + "\n");
    });
    return ExitOk;
}

} // namespace tmutil
