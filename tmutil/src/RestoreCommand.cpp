/*
 * Brings files back from the browsed backups by having restic restore them from the repository,
 * not by copying through the mount. A source's path in the browse folder gives a snapshot and a
 * path inside it; snapshots named by time are looked up in a listing fetched from restic. The
 * sources and targets are checked before the first restore starts, so a wrong argument writes
 * nothing. Then the items go one by one through a scratch folder beside the target, a sync to disk
 * and a rename. A signal only sets a flag, which a timer tick passes on to the running restic.
 * Items already in place stay when a later one fails.
 */
#include "RestoreCommand.h"

#include "BrowseFolder.h"
#include "Config.h"
#include "DestinationAccess.h"
#include "Failure.h"
#include "Json.h"
#include "Process.h"
#include "ResticErrors.h"
#include "ResticRunner.h"
#include "RestoreScratch.h"
#include "Secrets.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace tmutil {

namespace {

const char *kUsage =
    "Usage: brindlewick-tmutil restore [-v] [-P] SRC... DST (each SRC inside the folder that "
    "tmutil browse shows)";

// Set by SIGINT, SIGTERM or SIGHUP: the restore stops and removes what it had written.
volatile sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    // Setting a flag is one of the few things a signal handler may do; throwing or cleaning up
    // here could break code that was halfway through an allocation.
    stopRequested = 1;
}

void stopOnSignals()
{
    // Zeroed flags mean no SA_RESTART: a blocking call returns EINTR, and the runner's poll loop
    // then simply goes round again.
    struct sigaction sa = {};
    sa.sa_handler = requestStop;
    sigemptyset(&sa.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(s, &sa, nullptr);
}

void say(const std::string &s)
{
    // Text and newline are joined first so that they go out in one write call, not as two pieces.
    std::string line = s + "\n";
    fs::writeAll(STDOUT_FILENO, line.data(), line.size());
}

// One backed-up item: which snapshot, and its path there.
struct Item
{
    std::string source; // as given
    std::string snapshot;
    std::string path; // absolute, inside the snapshot
    // Absolute final path. It must not exist, neither when it is checked up front nor at the
    // rename.
    std::string target;
};

// Splits at slashes and drops empty parts, so "a//b/" gives "a" and "b", and "/" gives nothing.
std::vector<std::string> components(const std::string &path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < path.size()) {
        size_t slash = path.find('/', start);
        // The last part has no slash after it: taking the end of the string as its end also makes
        // start pass the size, which ends the loop.
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > start)
            parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// restic mount names a snapshot after its time, in the zone it was made in, to the second.
std::string mountName(const std::string &resticTime)
{
    // Nineteen characters are the date, the T and the time to the second; anything shorter cannot
    // be such a time and gets an empty name.
    if (resticTime.size() < 19)
        return {};
    std::string name = resticTime.substr(0, 19);
    // The search starts behind the seconds so that the hyphens of the date are not taken for a
    // zone. A time of 10:20:30.123+02:00 thus ends up as 10:20:30+02:00, and an offset of +00:00
    // as Z.
    size_t zone = resticTime.find_first_of("Z+-", 19);
    if (zone == std::string::npos)
        return name;
    std::string offset = resticTime.substr(zone);
    return name + (offset == "+00:00" ? std::string("Z") : offset);
}

// restic's include patterns are globs: match the path literally.
std::string literalPattern(const std::string &path)
{
    std::string p;
    for (char c : path) {
        // A closing bracket needs no escape once the opening one has it: "a[1]*" becomes
        // "a\[1]\*". The backslash is escaped too, or it would swallow the character after it.
        if (c == '*' || c == '?' || c == '[' || c == '\\')
            p += '\\';
        p += c;
    }
    return p;
}

// A path as a message shows it: control characters (a newline or a tab in a name) written as
// escapes, so that each message stays one line.
std::string shown(const std::string &path)
{
    std::string out;
    // Unsigned, because bytes of UTF-8 text from 0x80 up would be negative as signed chars and
    // count as control characters.
    for (unsigned char c : path) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            // Four characters such as \x1B and the terminating NUL.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Restores items from one destination, sharing one restic target and one list of snapshot names
// among them. locate() must come before restore(), as it fills in the snapshot and path that
// restore() hands to restic.
class Restorer
{
public:
    Restorer(const Paths &paths, const browsing::Place &place, const Destination &d)
        : paths_(paths), place_(place), dest_(d)
    {
        target_ = resticTarget(paths, d);
    }

    // Where `source` lies in which snapshot, read from its place in the browse folder:
    // snapshots/TIME/..., ids/ID/..., hosts/HOST/TIME/..., tags/TAG/TIME/... ("latest" is a
    // link to one of the times).
    void locate(Item &item)
    {
        std::string abs = fs::absolute(item.source);
        struct stat st;
        if (::lstat(abs.c_str(), &st) != 0)
            throw Failure(shown(item.source) + " does not exist.", ExitUsage);
        // The trailing slash keeps a sibling such as "browse2" from passing as inside "browse".
        std::string prefix = place_.folder + "/";
        if (abs.compare(0, prefix.size(), prefix) != 0)
            throw Failure(shown(item.source) +
                              " is not inside the backups that tmutil browse shows (" +
                              place_.folder + ").",
                          ExitUsage);
        std::vector<std::string> parts = components(abs.substr(prefix.size()));
        bool known = !parts.empty() && (parts[0] == "snapshots" || parts[0] == "ids" ||
                                        parts[0] == "hosts" || parts[0] == "tags");
        // Index of the part that names the snapshot: 1 in snapshots/TIME/etc, 2 in
        // hosts/HOST/TIME/etc. At least one part must follow it, so a whole snapshot is refused.
        size_t nameAt = known && (parts[0] == "snapshots" || parts[0] == "ids") ? 1 : 2;
        if (!known || nameAt + 1 >= parts.size())
            throw Failure(shown(item.source) + " is not a file or folder inside one backup.",
                          ExitUsage);
        // "latest" is a link to the newest backup's name.
        std::string linkPath = place_.folder;
        for (size_t i = 0; i <= nameAt; ++i)
            linkPath += "/" + parts[i];
        char buf[256];
        // On a name that is no link readlink fails and the name stays as given. A link target with
        // a slash is not a neighbour's name and is ignored.
        ssize_t n = ::readlink(linkPath.c_str(), buf, sizeof buf);
        if (n > 0 && std::string(buf, static_cast<size_t>(n)).find('/') == std::string::npos)
            parts[nameAt].assign(buf, static_cast<size_t>(n));
        // An ID goes to restic as it stands; a time first has to be turned into an ID, which may
        // need a run of restic.
        item.snapshot = parts[0] == "ids" ? parts[1] : snapshotNamed(parts[nameAt]);
        // With hosts/pc/latest/etc/fstab this gives "/etc/fstab". It appends, so the item's path
        // must be empty on entry.
        for (size_t i = nameAt + 1; i < parts.size(); ++i)
            item.path += "/" + parts[i];
    }

    // Restores into a private folder beside the target and renames it into place, so that a
    // target that appeared meanwhile is never overwritten and a failure leaves nothing half
    // written.
    void restore(const Item &item, bool progress)
    {
        const std::string parent = fs::parent(item.target);
        // In the target's own folder, so that the later rename stays within one filesystem. The
        // destructor removes it on every way out, including each throw below.
        RestoreScratch scratch(paths_, parent);
        // Walks the source in the browse folder, which can take long for a big tree, and so
        // happens only when progress is wanted.
        const int64_t total = progress ? bytesUnder(fs::absolute(item.source)) : 0;
        // Ticks for the progress lines and to notice a stop request between restic's lines.
        UniqueFd tick(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK));
        // First tick after 250 ms, then four a second.
        itimerspec every{{0, 250000000}, {0, 250000000}};
        if (tick.valid())
            ::timerfd_settime(tick.get(), 0, &every, nullptr);
        std::string errors, lastError;
        ResticRunner runner(target_, tick.get(), [&] {
            // Reading resets the timer; otherwise it would stay readable and the runner's poll
            // would return at once, round after round.
            uint64_t expirations;
            (void)!::read(tick.get(), &expirations, sizeof expirations);
            if (progress)
                say("progress " + std::to_string(bytesUnder(scratch.path(), true)) + " " +
                    std::to_string(total));
            // True makes the runner send restic SIGINT.
            return stopRequested != 0;
        });
        // Catches a stop that came before restic started, during the size count or at the end of
        // the item before.
        if (stopRequested)
            throw Failure("Stopped; nothing was restored to " + item.target + ".", ExitStopped);
        int rc = runner.run({"restore", item.snapshot, "--target", scratch.path(), "--include",
                             literalPattern(item.path)},
                            [](const std::string &) {},
                            [&](const std::string &l) {
                                // The whole text serves to classify the error, while the message
                                // quotes only the last line that is not empty, without the seven
                                // characters of "Fatal: ".
                                errors += l + "\n";
                                if (!l.empty())
                                    lastError = l.rfind("Fatal: ", 0) == 0 ? l.substr(7) : l;
                            });
        // Comes before the exit code is looked at: an interrupted restic fails too, and would be
        // reported as an error instead of a stop.
        if (stopRequested)
            throw Failure("Stopped; nothing was restored to " + item.target + ".", ExitStopped);
        // restic rebuilds the full path below its target folder, so "/etc/fstab" lands in
        // SCRATCH/etc/fstab.
        std::string restored = scratch.path() + item.path;
        struct stat st;
        // An include pattern that matches nothing does not make restic fail; only the missing file
        // shows it.
        if (rc != 0 || ::lstat(restored.c_str(), &st) != 0) {
            ResticProblem p = classifyResticError(errors);
            if (p == ResticProblem::DiskFull)
                throw Failure("The disk at " + shown(parent) + " is full; " + shown(item.target) +
                              " was not restored and the partial copy was removed.");
            // restic's own words may repeat the repository address, so its secrets are masked
            // before the text is shown.
            throw Failure(
                rc == 0
                    ? shown(item.source) + " is not in that backup; nothing was restored."
                    : masked(explainResticError(p, dest_.address.name, lastError, sshSaid(errors)),
                             secretMasks(dest_.address, target_.repository)) +
                          " Nothing was restored to " + shown(item.target) + ".");
        }
        // On disk before it takes the real name: a power cut then leaves the old state or the
        // whole copy, never an empty file under that name.
        if (!syncTree(restored))
            throw Failure("The restored copy of " + shown(item.target) +
                          " could not be written to disk: " + std::strerror(errno) +
                          "; nothing was restored.");
        // The kernel checks and renames in one step. The earlier check in restore() only spares a
        // useless run, since the target can appear while restic works.
        if (::renameat2(AT_FDCWD, restored.c_str(), AT_FDCWD, item.target.c_str(),
                        RENAME_NOREPLACE) != 0) {
            // Saved at once, as building the message may change errno.
            int e = errno;
            throw Failure(e == EEXIST
                              ? shown(item.target) + " exists; nothing was restored over it."
                              : "Cannot move the restored copy to " + shown(item.target) + ": " +
                                    std::strerror(e));
        }
        // The new name is an entry in the parent folder and needs its own sync to outlast a power
        // cut. The copy is in place by now, so a failure here is not reported.
        UniqueFd parentFd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (parentFd.valid())
            ::fsync(parentFd.get());
        // The last tick may have come before the end, so a closing line brings the count to the
        // total.
        if (progress)
            say("progress " + std::to_string(total) + " " + std::to_string(total));
    }

private:
    // These three are references: the caller's objects must outlive the restorer.
    const Paths &paths_;
    const browsing::Place &place_;
    const Destination &dest_;
    ResticTarget target_;
    // Filled by the first lookup and reused for the later items.
    std::vector<std::pair<std::string, std::string>> names_; // mount name, snapshot ID

    // Lists the destination's snapshots on the first call, then answers from names_. With no
    // snapshots the list stays empty and the next call asks again.
    std::string snapshotNamed(const std::string &name)
    {
        if (names_.empty()) {
            std::string json;
            // No wake descriptor: the signal handlers are not installed yet while sources are
            // located, so a signal simply ends the program.
            ResticRunner runner(target_, -1, [] { return false; });
            std::string lastError, errors;
            int rc = runner.run(
                {"snapshots", "--json", "--no-lock"}, [&](const std::string &l) { json += l; },
                [&](const std::string &l) {
                    errors += l + "\n";
                    if (!l.empty())
                        lastError = l;
                });
            // The lines were joined without their newlines, which is harmless since JSON strings
            // cannot hold a raw newline.
            auto doc = json::parse(json);
            if (rc != 0 || !doc || !doc->is_array())
                throw Failure(
                    masked(explainResticError(classifyResticError(errors), dest_.address.name,
                                              lastError, sshSaid(errors)),
                           secretMasks(dest_.address, target_.repository)));
            for (const auto &s : *doc)
                names_.emplace_back(mountName(json::string(s, "time")), json::string(s, "id"));
        }
        std::string id;
        // Goes through the whole list instead of stopping at the first match, because names reach
        // only to the second and two snapshots may share one. Picking either could restore the
        // wrong version.
        for (const auto &[n, sid] : names_)
            if (n == name) {
                if (!id.empty())
                    throw Failure("Two backups carry the name " + name +
                                      "; give the file's path under ids/ in the browse folder.",
                                  ExitUsage);
                id = sid;
            }
        if (id.empty())
            throw Failure("No backup named " + name +
                              " at this destination; give the file's path under ids/.",
                          ExitUsage);
        return id;
    }
};

} // namespace

int restore(const std::vector<std::string> &args)
{
    bool verbose = false, progress = false;
    std::vector<std::string> operands;
    for (const auto &a : args) {
        // Options count only before the first operand; in "-v a -P b" the "-P" is taken for a
        // source.
        if (a == "-v" && operands.empty())
            verbose = true;
        else if (a.empty())
            throw Failure(kUsage, ExitUsage);
        else if (a == "-P" && operands.empty())
            progress = true;
        else
            operands.push_back(a);
    }
    if (operands.size() < 2)
        throw Failure(kUsage, ExitUsage);
    std::string dst = fs::absolute(operands.back());
    operands.pop_back();

    Paths paths = Paths::fromEnvironment();
    removeRestoreLeftovers(paths);
    browsing::Place place = browsing::Place::forUser(paths);
    browsing::Served served = browsing::readServed(place);
    Config config = Config::load(paths);
    const Destination *d = config.find(served.destinationId);
    // Without the mount the folder would hold none of the backups, and without the destination's
    // settings restic could not be pointed at the repository.
    if (!browsing::isMountPoint(place.folder) || !d)
        throw Failure("The backups are not being shown; run tmutil browse first, then give "
                      "paths inside " +
                      place.folder + ".");

    // cp's rules: an existing folder receives each source under its own name; otherwise the
    // one source becomes the new path.
    bool intoFolder = fs::isDirectory(dst);
    if (!intoFolder && operands.size() > 1)
        throw Failure(shown(dst) + " is not a folder; several sources go into a folder.",
                      ExitUsage);
    if (!intoFolder && !fs::isDirectory(fs::parent(dst)))
        throw Failure("The folder " + shown(fs::parent(dst)) + " does not exist.");

    Restorer restorer(paths, place, *d);
    std::vector<Item> items;
    for (const auto &src : operands) {
        Item item;
        item.source = src;
        restorer.locate(item);
        // With a path of /etc/fstab and an existing folder /tmp/out the target is /tmp/out/fstab.
        item.target = intoFolder ? dst + "/" + fs::baseName(item.path) : dst;
        struct stat st;
        // lstat, so that even a dangling link counts as existing.
        if (::lstat(item.target.c_str(), &st) == 0)
            throw Failure(shown(item.target) + " exists; nothing was restored.");
        // Sources a/x and b/x would both become DST/x. Neither exists yet, so the check above
        // cannot notice.
        for (const auto &other : items)
            if (other.target == item.target)
                throw Failure("Two sources would both become " + shown(item.target) +
                                  "; nothing was restored.",
                              ExitUsage);
        items.push_back(item);
    }
    // Only from here on is there something to clean up; until now a signal could end the program
    // the ordinary way.
    stopOnSignals();
    for (const auto &item : items) {
        restorer.restore(item, progress);
        if (verbose)
            say(shown(item.source) + " -> " + shown(item.target));
    }
    return ExitOk;
}

} // namespace tmutil
