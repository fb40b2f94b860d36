/*
 * Decides what a backup leaves out, and gives the same rules in two forms: an answer for a single
 * path or folder entry, and exclude options for restic. The constructor settles the roots first,
 * then files each left-out path by parent folder and name, so the order of its steps decides which
 * bucket a path belongs to. match() checks one entry against those tables and its folder's marks,
 * isBackedUp() applies it part by part from a root down, and resticArguments() writes out the
 * active rules alone.
 */
#include "BackupRules.h"

#include "BackupPlan.h"
#include "Fs.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tmutil {

const std::array<PresetInfo, 4> &presetInfos()
{
    static const std::array<PresetInfo, 4> infos = {{
        {Preset::Caches, "caches", "Caches and trash", true,
         "~/.cache, $XDG_CACHE_HOME, the trash, folders tagged with a CACHEDIR.TAG"},
        {Preset::Downloads, "downloads", "Downloads", false,
         "the Downloads folder (XDG_DOWNLOAD_DIR, else ~/Downloads)"},
        {Preset::Machines, "machines", "Virtual machines and containers", false,
         "~/.local/share/containers, docker, libvirt, gnome-boxes, ~/VirtualBox VMs, "
         "~/.vagrant.d/boxes"},
        {Preset::Build, "build", "Build output and dependency folders", false,
         "folders tagged with a CACHEDIR.TAG, node_modules, __pycache__, target beside a "
         "Cargo.toml, Python environments (pyvenv.cfg)"},
    }};
    return infos;
}

std::optional<Preset> presetNamed(std::string_view name)
{
    for (const auto &p : presetInfos())
        if (name == p.name)
            return p.preset;
    return std::nullopt;
}

bool presetOn(const Config &config, Preset preset)
{
    // The enum value is the index, so the rows of presetInfos() must stand in the enum's order.
    const PresetInfo &info = presetInfos()[size_t(preset)];
    bool on = info.defaultOn;
    // A preset the configuration does not mention keeps its default.
    for (const auto &[name, value] : config.presets)
        if (name == info.name)
            on = value;
    return on;
}

std::string resolvedPath(const std::string &path)
{
    std::string head = fs::absolute(path), tail;
    // realpath fails on a path that does not exist, so parts move from `head` to `tail` until an
    // existing ancestor resolves. If /home/a/link points to /mnt/d and holds no `new`,
    // /home/a/link/new/x ends as /mnt/d plus /new/x.
    while (true) {
        if (char *r = ::realpath(head.c_str(), nullptr)) {
            std::string out = r;
            std::free(r);
            if (tail.empty())
                return out;
            // `tail` already starts with a slash, so a root of "/" is dropped to avoid a double
            // one.
            return out == "/" ? tail : out + tail;
        }
        if (head == "/" || head.empty())
            return path;
        tail = "/" + fs::baseName(head) + tail;
        head = fs::parent(head);
    }
}

std::string backupRoot(const std::string &folder)
{
    struct stat st;
    // lstat looks at the last part only: a folder below a linked parent keeps the spelling it came
    // with, as does one that does not exist.
    const bool link = ::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    return link ? resolvedPath(folder) : folder;
}

std::string pathInBackups(const Paths &paths, const std::string &path)
{
    const std::string home = fs::absolute(paths.home), root = backupRoot(home);
    if (root == home || !fs::isInside(path, home))
        return path;
    // With /home/a linked to /disk/a, /home/a/x becomes /disk/a/x; paths outside the home folder
    // were returned unchanged above.
    return root + path.substr(home.size());
}

namespace {

// XDG_DOWNLOAD_DIR from user-dirs.dirs ("$HOME/..." or an absolute path); else ~/Downloads.
std::string downloadsFolder(const Paths &paths)
{
    const auto text = fs::readFile(paths.configHome + "/user-dirs.dirs", 64 * 1024);
    const std::string key = "XDG_DOWNLOAD_DIR=\"";
    // The step sets `at` to npos, so the body runs at most once, and each break leads to the
    // ~/Downloads fallback.
    for (size_t at = text ? text->find(key) : std::string::npos; at != std::string::npos;
         at = std::string::npos) {
        // The key has to begin a line; a match further along, such as in a commented-out setting,
        // does not count.
        if (at > 0 && (*text)[at - 1] != '\n')
            break;
        size_t start = at + key.size(), end = text->find('"', start);
        if (end == std::string::npos)
            break;
        std::string v = text->substr(start, end - start);
        if (v.rfind("$HOME", 0) == 0)
            v = paths.home + v.substr(5);
        // A value that names the home folder itself is passed over, since the preset would then
        // stand for everything in it.
        if (!v.empty() && v[0] == '/' && fs::absolute(v) != paths.home)
            return fs::absolute(v);
    }
    return paths.home + "/Downloads";
}

std::vector<std::string> presetPaths(const Paths &paths, Preset preset)
{
    const std::string &h = paths.home;
    switch (preset) {
    case Preset::Caches:
        // The default and the XDG locations are both listed; where they coincide, leaveOut() drops
        // the repeat.
        return {h + "/.cache", paths.cacheHome, paths.dataHome + "/Trash",
                h + "/.local/share/Trash", h + "/.Trash"};
    case Preset::Downloads:
        return {downloadsFolder(paths)};
    case Preset::Machines: {
        std::vector<std::string> out;
        for (const std::string &share : {paths.dataHome, h + "/.local/share"})
            for (const char *name : {"containers", "docker", "libvirt", "gnome-boxes"})
                out.push_back(share + "/" + name);
        out.push_back(h + "/VirtualBox VMs");
        out.push_back(h + "/.vagrant.d/boxes");
        return out;
    }
    case Preset::Build:
        // Build output has no fixed places: the constructor sets up name and mark rules for it
        // instead.
        return {};
    }
    return {};
}

} // namespace

BackupRules::BackupRules(const Paths &paths, const Config &config, const std::string &repository,
                         bool measureAll)
{
    // The home folder first; an added folder inside another root is read with it already.
    std::vector<std::string> wanted = {paths.home};
    wanted.insert(wanted.end(), config.inclusions.begin(), config.inclusions.end());
    // Nesting is judged on resolved paths, and only against roots already taken. Adding
    // /home/a/docs to a home of /home/a therefore gives no new root, while adding /home gives a
    // second one.
    for (const auto &w : wanted) {
        const std::string r = resolvedPath(w);
        bool inside = false;
        for (const auto &have : rootsResolved_)
            inside = inside || fs::isInside(r, have);
        if (inside)
            continue;
        // A home folder linked to another disk: restic would save the link, none of the files.
        roots_.push_back(backupRoot(w));
        // Both vectors grow together: leaveOut() and isBackedUp() use one index for a root's two
        // spellings.
        rootsResolved_.push_back(r);
    }

    // These paths go in before exclusions and presets because leaveOut() keeps the first bucket
    // recorded for a path. A preset that is off but measured, entered first, would leave the same
    // path in the backup.
    const Bucket own{Bucket::Own, 0, true};
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    for (const std::string &p :
         {paths.stateDir(), paths.configDir(), paths.cacheDir(),
          runtime && runtime[0] == '/' ? std::string(runtime) + "/brindlewick-tmutil"
                                       : std::string()})
        if (!p.empty())
            leaveOut(p, own);
    // Every local repository: backups rotate through the destinations.
    if (!repository.empty())
        leaveOut(repository, own);
    for (const auto &d : config.destinations)
        if (d.address.isLocal() && d.address.repository != repository)
            leaveOut(d.address.repository, own);

    for (size_t i = 0; i < config.exclusions.size(); ++i) {
        exclusionPaths_.push_back(config.exclusions[i]);
        // The bucket carries the exclusion's position in the configuration, so a match can be
        // traced back to its entry.
        leaveOut(config.exclusions[i], Bucket{Bucket::Exclusion, int(i), true});
    }

    // With `measureAll`, a preset that is off still gets a bucket, marked inactive: match() can
    // then report it while the entry stays in the backup. Otherwise such a preset adds no rules at
    // all.
    auto presetBucket = [&](Preset p) -> std::optional<Bucket> {
        const bool on = presetOn(config, p);
        if (!on && !measureAll)
            return std::nullopt;
        return Bucket{Bucket::PresetBucket, int(p), on};
    };
    for (const auto &info : presetInfos())
        if (auto b = presetBucket(info.preset))
            for (const auto &p : presetPaths(paths, info.preset))
                leaveOut(p, *b);

    // Without a bucket all flags are false, so match() and resticArguments() both pass the rule
    // over.
    auto rule = [](std::optional<Bucket> b) {
        return b ? Rule{*b, b->active, true} : Rule{{Bucket::Own, 0, false}, false, false};
    };
    // Cache tags belong to both presets; their size is counted under the first that is on.
    auto caches = presetBucket(Preset::Caches), build = presetBucket(Preset::Build);
    // Caches off and Build on counts tagged folders under Build; with both off but measured, they
    // stay under Caches.
    if (caches && !caches->active && build && build->active)
        caches = build;
    cacheTags_ = rule(caches ? caches : build);
    pyvenv_ = rule(build);
    targets_ = rule(build);
    if (build)
        for (const char *name : {"node_modules", "__pycache__"})
            names_.emplace_back(name, *build);
}

void BackupRules::leaveOut(const std::string &path, Bucket bucket)
{
    // Two spellings are tried for each root, and a path equal to the root itself is never
    // recorded.
    const std::string lexical = fs::absolute(path), resolved = resolvedPath(lexical);
    for (size_t i = 0; i < roots_.size(); ++i) {
        std::vector<std::string> spellings;
        if (fs::isInside(lexical, roots_[i]) && lexical != roots_[i])
            spellings.push_back(lexical);
        // Reached through a symlink (a destination linked into the home folder): restic meets
        // it under the root's own spelling.
        if (fs::isInside(resolved, rootsResolved_[i]) && resolved != rootsResolved_[i]) {
            // With a root /home/a that resolves to /disk/a, the path /disk/a/x is recorded as
            // /home/a/x.
            std::string s = roots_[i] + resolved.substr(rootsResolved_[i].size());
            if (s != lexical)
                spellings.push_back(s);
        }
        for (const auto &s : spellings) {
            auto &names = paths_[fs::parent(s)];
            // A spelling already recorded keeps its first bucket, so activePaths_ holds no path
            // twice.
            if (!names.emplace(fs::baseName(s), bucket).second)
                continue;
            if (bucket.active)
                activePaths_.push_back(s);
        }
    }
}

std::optional<Bucket> BackupRules::match(const std::string &folder, std::string_view name,
                                         bool isDir, const FolderMarks &marks) const
{
    // The first inactive match is only remembered while the search goes on, so an active rule
    // further down wins over it. A Downloads folder that is merely measured, inside a folder with
    // an active cache tag, comes back under the cache tag's bucket.
    std::optional<Bucket> inactive;
    auto consider = [&](const Bucket &b) {
        if (!inactive)
            inactive = b;
        return b.active;
    };
    if (auto f = paths_.find(folder); f != paths_.end())
        if (auto n = f->second.find(std::string(name)); n != f->second.end() && consider(n->second))
            return n->second;
    for (const auto &[n, b] : names_)
        if (name == n && consider(b))
            return b;
    // The tag file itself is not matched, just as restic keeps it when it skips the rest of a
    // tagged folder; pyvenv.cfg below is treated alike.
    if (cacheTags_.measured && marks.cacheTag && name != "CACHEDIR.TAG" &&
        consider(cacheTags_.bucket))
        return cacheTags_.bucket;
    if (pyvenv_.measured && marks.pyvenv && name != "pyvenv.cfg" && consider(pyvenv_.bucket))
        return pyvenv_.bucket;
    // A plain file called `target` beside a Cargo.toml is not matched.
    if (targets_.measured && isDir && marks.cargoToml && name == "target" &&
        consider(targets_.bucket))
        return targets_.bucket;
    // Either empty, when no rule applies, or an inactive bucket, which means measured but still
    // backed up.
    return inactive;
}

namespace {

FolderMarks probeMarks(const std::string &folder)
{
    FolderMarks m;
    struct stat st;
    m.pyvenv = ::lstat((folder + "/pyvenv.cfg").c_str(), &st) == 0;
    m.cargoToml = ::lstat((folder + "/Cargo.toml").c_str(), &st) == 0;
    // The signature must stand at the very start; an empty or shorter file does not count as a
    // tag.
    if (auto tag = fs::readFile(folder + "/CACHEDIR.TAG", 4096))
        m.cacheTag = tag->compare(0, kCacheTagSignature.size(), kCacheTagSignature) == 0;
    return m;
}

} // namespace

bool BackupRules::isBackedUp(const std::string &path) const
{
    // The last part itself is not followed: a symlink is backed up as a link.
    const std::string abs = fs::absolute(path);
    const std::string parent = resolvedPath(fs::parent(abs));
    const std::string p =
        abs == "/" ? abs : (parent == "/" ? "" : parent) + "/" + fs::baseName(abs);
    // The first root that contains the path gives the answer; a root itself leaves `rest` empty
    // and counts as backed up.
    for (size_t i = 0; i < roots_.size(); ++i) {
        if (!fs::isInside(p, rootsResolved_[i]))
            continue;
        // The walk uses the root's spelling in roots_, because paths_ is keyed by it; the resolved
        // spelling served only to find the root.
        std::string folder = roots_[i];
        std::string rest = p.substr(rootsResolved_[i].size());
        // Each part is tested in its own folder, since a left-out folder takes its contents along.
        // For p/node_modules/x below a root, `p` passes and an active node_modules rule ends the
        // walk before `x`.
        while (!rest.empty()) {
            size_t start = rest.find_first_not_of('/');
            if (start == std::string::npos)
                break;
            size_t end = rest.find('/', start);
            const std::string name = rest.substr(start, end - start);
            rest = end == std::string::npos ? "" : rest.substr(end);
            struct stat st;
            const bool isDir =
                ::lstat((folder + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            auto m = match(folder, name, isDir, probeMarks(folder));
            // An inactive match does not end the walk, as a deeper part may still meet an active
            // rule.
            if (m && m->active)
                return false;
            folder = folder == "/" ? "/" + name : folder + "/" + name;
        }
        return true;
    }
    return false;
}

std::vector<std::string>
BackupRules::resticArguments(const std::vector<std::string> &foundTargets) const
{
    std::vector<std::string> args;
    if (cacheTags_.active)
        args.push_back("--exclude-caches");
    if (pyvenv_.active) {
        args.push_back("--exclude-if-present");
        args.push_back("pyvenv.cfg");
    }
    // Anchored under each root: a bare name would also match a folder above it, and leave
    // out a whole root that lies inside a folder of that name.
    for (const auto &[name, bucket] : names_)
        if (bucket.active)
            for (const auto &root : roots_) {
                args.push_back("--exclude");
                args.push_back((root == "/" ? "" : excludePattern(root)) + "/**/" +
                               excludePattern(name));
            }
    for (const auto &p : activePaths_) {
        args.push_back("--exclude");
        args.push_back(excludePattern(p));
    }
    // The name rule alone would need the Cargo.toml beside it, so these folders are passed one by
    // one as exact paths.
    if (targets_.active)
        for (const auto &p : foundTargets) {
            args.push_back("--exclude");
            args.push_back(excludePattern(p));
        }
    return args;
}

} // namespace tmutil
