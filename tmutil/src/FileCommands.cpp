/*
 * Carries out the commands that show or change what is backed up. Bad arguments throw Failure with
 * the usage exit code before anything is changed. The changing commands then alter the lists of a
 * ConfigEdit and finish with commit(), while the reading ones load the configuration and, for
 * questions about single files, build BackupRules from it and the next local repository. Results
 * are gathered into one text or document and written to standard output at the end; refused paths
 * and progress lines go to standard error, so they never mix with the result.
 */
#include "FileCommands.h"

#include "BackupRules.h"
#include "Config.h"
#include "Failure.h"
#include "Fs.h"
#include "Plist.h"
#include "PrintableText.h"
#include "StateFile.h"
#include "TreeWalk.h"

#include <algorithm>
#include <dirent.h>
#include <unistd.h>

namespace tmutil {

namespace {

void out(const std::string &s)
{
    fs::writeAll(STDOUT_FILENO, s.data(), s.size());
}

void err(const std::string &s)
{
    const std::string line = "tmutil: " + s + "\n";
    fs::writeAll(STDERR_FILENO, line.data(), line.size());
}

bool printable(const std::string &s)
{
    // An empty argument is refused here because fs::absolute would turn it into the current
    // folder, and the command would then act on that.
    return !s.empty() && isPrintable(s);
}

// The repository the next backup goes to: the latest destination, else the first.
std::string nextRepository(const Paths &paths, const Config &config)
{
    const History history = History::read(paths.historyFile());
    const Destination *d = config.find(history.lastDestinationId);
    // Also reached when the last attempt's destination is no longer configured.
    if (!d && !config.destinations.empty())
        d = &config.destinations.front();
    // A remote repository gives an empty string, just as having no destination does.
    return d && d->address.isLocal() ? d->address.repository : std::string();
}

} // namespace

int changeInclusions(const std::vector<std::string> &args, bool add)
{
    const std::string usage =
        std::string("Usage: brindlewick-tmutil ") + (add ? "add" : "remove") + "inclusion PATH...";
    if (args.empty())
        throw Failure(usage, ExitUsage);
    // Every argument is checked before the edit is opened, so one malformed path rejects the whole
    // command. Paths refused in the second loop are only counted, and the others still take
    // effect.
    for (const auto &a : args) {
        if (!printable(a))
            throw Failure("The path contains control characters.", ExitUsage);
        // Shown in documents, and removed again by the name shown there.
        if (add && !pl::isXmlText(a))
            throw Failure("The path is not valid UTF-8 text; rename the folder first.", ExitUsage);
    }
    Paths paths = Paths::fromEnvironment();
    ConfigEdit edit(paths);
    auto &list = edit.config().inclusions;
    int refused = 0;
    for (const auto &a : args) {
        const std::string abs = fs::absolute(a);
        if (!add) {
            // Either spelling: as given, or as it was stored (resolved).
            auto it = std::find(list.begin(), list.end(), abs);
            if (it == list.end())
                it = std::find(list.begin(), list.end(), resolvedPath(abs));
            // The spelling as given is tried first, then the resolved one, so a folder can be
            // removed through the symlink it was added by.
            if (it == list.end()) {
                ++refused;
                err(abs + " was not added.");
            } else {
                list.erase(it);
            }
            continue;
        }
        // Stored resolved: restic saves a symlink given to it as a link, not the folder.
        const std::string real = resolvedPath(abs);
        // Opening the folder proves that it can be listed, which its type alone does not tell; the
        // handle is not used for anything else.
        DIR *d = fs::isDirectory(real) ? ::opendir(real.c_str()) : nullptr;
        if (!d) {
            ++refused;
            // The link itself counts for fs::exists, so a dangling symlink is reported as "is not
            // a folder" and not as missing.
            err(abs + (fs::exists(abs)
                           ? (fs::isDirectory(real) ? " cannot be read." : " is not a folder.")
                           : " does not exist."));
            continue;
        }
        ::closedir(d);
        // Home is resolved like the added folder, or a home reached through a symlink would not
        // match. With /home/ann linking to /data/ann, /data/ann/docs is refused, and so is the
        // home folder itself.
        const std::string home = resolvedPath(paths.home);
        if (fs::isInside(real, home)) {
            ++refused;
            err(abs + " is inside the home folder, which is always backed up.");
            continue;
        }
        // A folder already listed, perhaps under another spelling, is neither stored twice nor
        // counted as refused.
        if (std::find(list.begin(), list.end(), real) == list.end())
            list.push_back(real);
    }
    // Runs even when some paths were refused: with three paths and one refusal, two changes are
    // kept and the exit code is still ExitFailed.
    edit.commit();
    return refused ? ExitFailed : ExitOk;
}

int isExcluded(const std::vector<std::string> &args)
{
    if (args.empty())
        throw Failure("Usage: brindlewick-tmutil isexcluded PATH...", ExitUsage);
    Paths paths = Paths::fromEnvironment();
    const Config config = Config::load(paths);
    const BackupRules rules(paths, config, nextRepository(paths, config));
    std::string text;
    // The answers are collected first, so an unprintable path late in the list throws before any
    // line is shown.
    for (const auto &a : args) {
        if (!printable(a))
            throw Failure("The path contains control characters.", ExitUsage);
        const std::string abs = fs::absolute(a);
        text += (rules.isBackedUp(abs) ? "[Included]    " : "[Excluded]    ") + abs + "\n";
    }
    out(text);
    return ExitOk;
}

int setPreset(const std::vector<std::string> &args)
{
    // A wrong number of arguments leaves this empty, as an unknown preset name does, so args[1] is
    // read only when it exists.
    std::optional<Preset> p = args.size() == 2 ? presetNamed(args[0]) : std::nullopt;
    if (!p || (args[1] != "on" && args[1] != "off"))
        throw Failure("Usage: brindlewick-tmutil setpreset caches|downloads|machines|build on|off",
                      ExitUsage);
    // The enumerator's value is the index, so presetInfos() has to list the presets in the order
    // of the enum.
    const PresetInfo &info = presetInfos()[size_t(*p)];
    Paths paths = Paths::fromEnvironment();
    ConfigEdit edit(paths);
    auto &list = edit.config().presets;
    // Earlier entries for this preset go first, so that repeated calls leave one entry at most.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const auto &e) { return e.first == info.name; }),
               list.end());
    const bool on = args[1] == "on";
    // Only a departure from the default is stored. For a preset that is on by default, "off" adds
    // an entry with false, and a later "on" just removes it.
    if (on != info.defaultOn)
        list.emplace_back(info.name, on);
    edit.commit();
    // A preset names things to leave out, so turning it on shrinks the backup.
    out(std::string(info.title) + (on ? ": left out.\n" : ": backed up.\n"));
    return ExitOk;
}

int backupSet(const std::vector<std::string> &args)
{
    const bool xml = args.size() == 1 && args[0] == "-X";
    if (!args.empty() && !xml)
        throw Failure("Usage: brindlewick-tmutil backupset [-X]", ExitUsage);
    const Paths paths = Paths::fromEnvironment();
    const Config config = Config::load(paths);
    if (!xml) {
        std::string text = "Backed up: " + paths.home + "\n";
        for (const auto &f : config.inclusions)
            text += "Backed up: " + f + "\n";
        for (const auto &e : config.exclusions)
            text += "Left out: " + e + "\n";
        for (const auto &p : presetInfos())
            text += std::string("Preset ") + p.name + " " +
                    (presetOn(config, p.preset) ? "on" : "off") + ": " + p.title + " (" + p.covers +
                    ")\n";
        out(text);
        return ExitOk;
    }
    pl::Ptr root = pl::newDict();
    pl::setString(root.get(), "Home", paths.home);
    pl::setStrings(root.get(), "Folders", config.inclusions);
    pl::setStrings(root.get(), "Exclusions", config.exclusions);
    // Plain nodes have no owner until they are put into a parent; appending or setting them hands
    // them over, and root frees the whole tree.
    plist_t arr = plist_new_array();
    for (const auto &p : presetInfos()) {
        plist_t e = plist_new_dict();
        pl::setString(e, "Name", p.name);
        pl::setString(e, "Title", p.title);
        pl::setString(e, "Covers", p.covers);
        pl::setBool(e, "On", presetOn(config, p.preset));
        plist_array_append_item(arr, e);
    }
    plist_dict_set_item(root.get(), "Presets", arr);
    out(pl::toDocumentXml(root.get()));
    return ExitOk;
}

namespace {

// The caller must put the returned node into a parent or free it.
plist_t tallyDict(const Tally &t)
{
    plist_t d = plist_new_dict();
    pl::setInt(d, "Files", t.files);
    pl::setInt(d, "Bytes", t.bytes);
    return d;
}

} // namespace

int estimate(const std::vector<std::string> &args)
{
    bool xml = false, sizes = false, progress = false;
    for (const auto &a : args) {
        if (a == "-X")
            xml = true;
        else if (a == "--sizes")
            sizes = true;
        else if (a == "--progress")
            progress = true;
        else
            throw Failure("Usage: brindlewick-tmutil estimate [-X] [--sizes] [--progress]",
                          ExitUsage);
    }
    Paths paths = Paths::fromEnvironment();
    const Config config = Config::load(paths);
    // The sizes flag goes to both the rules and the walk, since the tallies for presets and
    // exclusions are printed only with it.
    const BackupRules rules(paths, config, nextRepository(paths, config), sizes);
    // These lines go out without the "tmutil: " prefix that err() adds.
    auto report = [](const Tally &t) {
        const std::string line = "Counted " + std::to_string(t.files) + " files, " +
                                 std::to_string(t.bytes) + " bytes\n";
        fs::writeAll(STDERR_FILENO, line.data(), line.size());
    };
    const WalkResult r =
        progress ? walkBackupSet(rules, sizes, report) : walkBackupSet(rules, sizes);
    if (!xml) {
        std::string text = "Files: " + std::to_string(r.total.files) +
                           "\nBytes: " + std::to_string(r.total.bytes) + "\n";
        if (r.unreadableFolders)
            text += "Unreadable folders: " + std::to_string(r.unreadableFolders) + "\n";
        if (sizes) {
            for (const auto &p : presetInfos())
                text += std::string("Preset ") + p.name + ": " +
                        std::to_string(r.presets[size_t(p.preset)].files) + " files, " +
                        std::to_string(r.presets[size_t(p.preset)].bytes) + " bytes\n";
            // Tallies and rules.exclusions() share their index, so the path has to come from the
            // rules and not from the configuration's own list.
            for (size_t i = 0; i < r.exclusions.size(); ++i)
                text += "Excluded " + rules.exclusions()[i] + ": " +
                        std::to_string(r.exclusions[i].files) + " files, " +
                        std::to_string(r.exclusions[i].bytes) + " bytes\n";
        }
        out(text);
        return ExitOk;
    }
    pl::Ptr root = pl::newDict();
    pl::setInt(root.get(), "Files", r.total.files);
    pl::setInt(root.get(), "Bytes", r.total.bytes);
    // Written even when it is zero, unlike the line in the plain text.
    pl::setInt(root.get(), "UnreadableFolders", r.unreadableFolders);
    if (sizes) {
        plist_t presets = plist_new_dict();
        // Keyed by preset name here, whereas backupset writes an array of dictionaries.
        for (const auto &p : presetInfos())
            plist_dict_set_item(presets, p.name, tallyDict(r.presets[size_t(p.preset)]));
        plist_dict_set_item(root.get(), "Presets", presets);
        plist_t ex = plist_new_array();
        for (size_t i = 0; i < r.exclusions.size(); ++i) {
            plist_t e = tallyDict(r.exclusions[i]);
            pl::setString(e, "Path", rules.exclusions()[i]);
            plist_array_append_item(ex, e);
        }
        plist_dict_set_item(root.get(), "Exclusions", ex);
    }
    out(pl::toDocumentXml(root.get()));
    return ExitOk;
}

} // namespace tmutil
