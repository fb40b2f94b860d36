#include "SetupCommands.h"

#include "Plist.h"

#include "Address.h"
#include "Config.h"
#include "Failure.h"
#include "PasswordPrompt.h"
#include "Plist.h"
#include "RepositoryOpener.h"
#include "Secrets.h"
#include "StateFile.h"
#include "Uuid.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace tmutil {

namespace {

void say(const std::string &s)
{
    std::string line = s + "\n";
    fs::writeAll(STDOUT_FILENO, line.data(), line.size());
}

constexpr const char *setDestinationUsage =
    "Usage: brindlewick-tmutil setdestination [-a] [-p [--existing]] [-s] PATH-OR-ADDRESS";

struct SetDestinationRequest
{
    bool append = false;
    bool askPassword = false;
    bool existingOnly = false;
    bool serverPassword = false;
    std::string target;
};

SetDestinationRequest parseSetDestination(const std::vector<std::string> &args)
{
    SetDestinationRequest r;
    for (const auto &a : args) {
        if (a == "-a")
            r.append = true;
        else if (a == "-p")
            r.askPassword = true;
        else if (a == "-ap" || a == "-pa")
            r.append = r.askPassword = true;
        else if (a == "--existing")
            r.existingOnly = true;
        else if (a == "-s")
            r.serverPassword = true; // the address's password, read like the repository's
        else if (a.size() > 1 && a[0] == '-')
            throw Failure("Unknown option " + a + ". " + setDestinationUsage, ExitUsage);
        else if (r.target.empty())
            r.target = a;
        else
            throw Failure(setDestinationUsage, ExitUsage);
    }
    if (r.target.empty())
        throw Failure(setDestinationUsage, ExitUsage);
    return r;
}

// The place named, refused before anything is asked or stored when it cannot hold backups.
Address checkedPlace(const std::string &target, const Paths &paths)
{
    // Every document that shows the destination must stay valid XML.
    if (!pl::isXmlText(target))
        throw Failure("The destination is not valid UTF-8 text (or holds control characters); "
                      "rename the folder or choose another.",
                      ExitUsage);
    Address address = parseAddress(target, paths.home);
    if (address.isLocal() && fs::insideAs(paths.home, address.repository))
        throw Failure("The destination " + address.repository +
                      " contains the home folder that is backed up; choose another folder.");

    if (address.isLocal() && !fs::isDirectory(fs::parent(address.repository))) {
        // Inside the home folder a missing folder is simply made; elsewhere it may be the
        // mount point of a disk that is not plugged in, where nothing must be created.
        if (!fs::insideAs(address.repository, paths.home))
            throw Failure("The folder " + fs::parent(address.repository) +
                              " does not exist. Mount its disk, or create the folder first.",
                          ExitParentMissing);
        fs::ensureDir(fs::parent(address.repository), 0700);
    }
    return address;
}

std::vector<Destination>::iterator sameRepository(Config &config, const Address &address)
{
    return std::find_if(
        config.destinations.begin(), config.destinations.end(),
        [&](const Destination &d) { return d.address.repository == address.repository; });
}

// The destination record for the address: the stored one for the same repository, else a
// new one. The address's own password goes to the secret store, never into the config.
Destination destinationFor(const Paths &paths, const Destination *same, Address address,
                           const std::optional<OpenedRepository> &opened)
{
    Destination dest;
    if (same) {
        dest = *same;
    } else {
        dest.id = newUuid();
        dest.passwordStore = "file";
    }
    const std::string addressPassword = address.password;
    address.password.clear();
    dest.address = address;
    if (opened)
        dest.repositoryId = opened->id;
    if (!addressPassword.empty()) {
        secrets::Stored s =
            secrets::store(paths, dest.id, "Brindlewick backup server " + address.name,
                           addressPassword, secrets::Item::AddressPassword);
        dest.addressPasswordStore = s.store;
    } else if (!dest.addressPasswordStore.empty()) {
        dest.address.url = maskPassword(withPassword(dest.address.repository, "***"));
    }
    return dest;
}

// Puts the destination into the list (beside the others with -a, else in their place) and
// returns the ones it replaced, whose secrets go once the config is written.
std::vector<Destination> placeDestination(Config &config, const Destination &dest, bool append)
{
    std::vector<Destination> removed;
    if (append) {
        auto same = sameRepository(config, dest.address);
        if (same != config.destinations.end())
            *same = dest;
        else
            config.destinations.push_back(dest);
    } else {
        for (const auto &d : config.destinations)
            if (d.id != dest.id)
                removed.push_back(d);
        for (const auto &r : config.refused)
            removed.push_back(r.stored);
        config.destinations = {dest};
        config.refused.clear();
    }
    return removed;
}

void noteDestinationSet(const Paths &paths, const std::string &id, bool repositoryMade)
{
    History history = History::read(paths.historyFile());
    bool historyChanged = false;
    if (repositoryMade && !history.wasInitialized(id)) {
        // The repository is known to exist now: a later backup that finds it missing must
        // not make a new one beside an unplugged disk.
        history.initializedIds.push_back(id);
        historyChanged = true;
    }
    if (history.refusedAt > 0 &&
        (history.refusalReason == reasonName(Reason::NoDestination) ||
         history.refusalReason == reasonName(Reason::DestinationRefused))) {
        // A start refused for want of a destination no longer tells the truth.
        history.clearRefusal();
        historyChanged = true;
    }
    if (historyChanged) {
        fs::ensureDir(paths.stateDir());
        history.write(paths.historyFile());
    }
}

} // namespace

int setDestination(const std::vector<std::string> &args)
{
    const SetDestinationRequest request = parseSetDestination(args);
    Paths paths = Paths::fromEnvironment();
    Address address = checkedPlace(request.target, paths);

    if (request.serverPassword && !address.password.empty())
        throw Failure("The address already holds a password; leave it out with -s.", ExitUsage);
    // Ask before taking the configuration lock: typing may take a while.
    std::string password;
    if (request.askPassword) {
        password = readPassword();
        secrets::check(password);
    }
    // Off the command line, where every user of the machine could read it.
    if (request.serverPassword)
        address = withServerPassword(address, readServerPassword());
    // A destination is stored only once its repository opens (or has been made) with this
    // password, so that a typing error shows now and not at the first backup.
    std::optional<OpenedRepository> opened;
    if (request.askPassword)
        opened = openOrCreateRepository(paths, address, password, !request.existingOnly);

    ConfigEdit edit(paths);
    Config &config = edit.config();
    auto same = sameRepository(config, address);
    const bool known = same != config.destinations.end();
    Destination dest = destinationFor(paths, known ? &*same : nullptr, address, opened);
    if (request.askPassword) {
        secrets::Stored s = secrets::store(
            paths, dest.id, "Brindlewick backup repository " + address.name, password);
        dest.passwordStore = s.store;
        say(s.note);
    } else if (!known || !secrets::has(paths, dest)) {
        throw Failure("A restic repository needs a password. Run: tmutil setdestination -p " +
                      request.target);
    }
    const std::vector<Destination> removed = placeDestination(config, dest, request.append);
    edit.commit();
    for (const auto &d : removed)
        secrets::remove(paths, d);
    noteDestinationSet(paths, dest.id, opened && address.isLocal());
    if (opened)
        say(std::string(opened->created ? "Created" : "Opened") + " the restic repository " +
            opened->id.substr(0, 8) + ".");
    say("Destination \"" + address.name + "\" (" + address.kind + ") set, ID " + dest.id + ".");
    return ExitOk;
}

int removeDestination(const std::string &id)
{
    Paths paths = Paths::fromEnvironment();
    ConfigEdit edit(paths);
    auto &list = edit.config().destinations;
    auto &refused = edit.config().refused;
    Destination gone;
    if (auto it = std::find_if(list.begin(), list.end(),
                               [&](const Destination &d) { return d.id == id; });
        it != list.end()) {
        gone = *it;
        list.erase(it);
    } else if (auto r =
                   std::find_if(refused.begin(), refused.end(),
                                [&](const RefusedDestination &d) { return d.stored.id == id; });
               r != refused.end()) {
        gone = r->stored;
        gone.address.name = maskPassword(r->storedAddress);
        refused.erase(r);
    } else {
        throw Failure("No destination with ID " + id + ".");
    }
    edit.commit();
    secrets::remove(paths, gone);
    say("Destination \"" + gone.address.name + "\" removed.");
    return ExitOk;
}

int changeExclusions(const std::vector<std::string> &args, bool add)
{
    std::vector<std::string> targets;
    for (const auto &a : args) {
        if (a == "-p" || a == "-v")
            continue; // Apple's fixed-path and volume flags: every exclusion is a fixed path
        if (!isPrintable(a) || a.empty())
            throw Failure("The path contains control characters.", ExitUsage);
        // Shown in documents, and removed again by the name shown there. Removing takes any
        // name, so that one stored before this check can still go.
        if (add && !pl::isXmlText(a))
            throw Failure("The path is not valid UTF-8 text; rename the folder or leave out "
                          "the folder that holds it.",
                          ExitUsage);
        targets.push_back(fs::absolute(a));
    }
    if (targets.empty())
        throw Failure(std::string("Usage: brindlewick-tmutil ") + (add ? "add" : "remove") +
                          "exclusion PATH...",
                      ExitUsage);
    Paths paths = Paths::fromEnvironment();
    ConfigEdit edit(paths);
    auto &ex = edit.config().exclusions;
    int missing = 0;
    for (const auto &t : targets) {
        auto it = std::find(ex.begin(), ex.end(), t);
        if (add && it == ex.end())
            ex.push_back(t);
        if (!add) {
            if (it == ex.end()) {
                ++missing;
                std::string m = "tmutil: " + t + " was not excluded.\n";
                fs::writeAll(STDERR_FILENO, m.data(), m.size());
            } else {
                ex.erase(it);
            }
        }
    }
    edit.commit();
    return missing ? ExitFailed : ExitOk;
}

namespace {

// A whole number of zero or more; -1 for anything else.
long long wholeNumber(const std::string &text)
{
    long long v = -1;
    try {
        size_t used = 0;
        v = std::stoll(text, &used);
        if (used != text.size())
            v = -1;
    } catch (...) {
    }
    return v < 0 ? -1 : v;
}

} // namespace

int setNoProgressTimeout(const std::string &seconds)
{
    long long v = wholeNumber(seconds);
    if (v < 0)
        throw Failure("Usage: tmutil setnoprogresstimeout SECONDS (a whole number; 0 for never)",
                      ExitUsage);
    Paths paths = Paths::fromEnvironment();
    ConfigEdit edit(paths);
    edit.config().noProgressTimeoutSeconds = v;
    edit.commit();
    say(v ? "A backup that makes no progress for " + std::to_string(v) + " seconds is ended."
          : "A backup that makes no progress is never ended.");
    return ExitOk;
}

int setSnapshotHost(const std::string &name)
{
    if (!isPrintable(name) || name.size() > 255 || (!name.empty() && name[0] == '-'))
        throw Failure("Usage: tmutil setsnapshothost NAME (\"\" for the system's host name)",
                      ExitUsage);
    Paths paths = Paths::fromEnvironment();
    ConfigEdit edit(paths);
    edit.config().snapshotHost = name;
    edit.commit();
    say(name.empty() ? "Snapshots are made under the system's host name."
                     : "Snapshots are made under the host name " + name + ".");
    return ExitOk;
}

int setUploadLimit(const std::string &kib)
{
    long long v = wholeNumber(kib);
    if (v < 0)
        throw Failure(
            "Usage: brindlewick-tmutil setuploadlimit KIB (a whole number of KiB/s; 0 for none)",
            ExitUsage);
    Paths paths = Paths::fromEnvironment();
    ConfigEdit edit(paths);
    edit.config().uploadLimitKiB = v;
    edit.commit();
    say(v ? "Uploads limited to " + std::to_string(v) + " KiB/s." : "Uploads not limited.");
    return ExitOk;
}

} // namespace tmutil
