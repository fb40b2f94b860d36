#pragma once

#include "Config.h"
#include "Paths.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tmutil {

// What a backup reads and what it leaves out. The backup (restic's arguments), `estimate` and
// `isexcluded` all decide from this one description, so that they agree. Every rule matches an
// exact path, an exact name or a marker file, never a word inside a name.

enum class Preset { Caches, Downloads, Machines, Build };

struct PresetInfo
{
    Preset preset;
    const char *name;  // on the command line and in the configuration
    const char *title; // as the app shows it
    bool defaultOn;
    const char *covers; // one line, for `backupset`
};
const std::array<PresetInfo, 4> &presetInfos();
std::optional<Preset> presetNamed(std::string_view name);
bool presetOn(const Config &config, Preset preset);

// The marker restic's --exclude-caches reads at the start of a CACHEDIR.TAG.
inline constexpr std::string_view kCacheTagSignature =
    "Signature: 8a477f597d28d172789f06886806bc55";

// Where a left-out path's size is counted by `estimate --sizes`.
struct Bucket
{
    enum Kind { Own, Exclusion, PresetBucket } kind;
    int index;   // exclusion number or Preset value
    bool active; // false: measured only, still backed up
};

// What a folder's own listing says about its entries (restic's --exclude-if-present rules
// look at the folder that holds an entry).
struct FolderMarks
{
    bool cacheTag = false;  // a CACHEDIR.TAG with the signature
    bool pyvenv = false;    // a pyvenv.cfg: a Python virtual environment
    bool cargoToml = false; // a Cargo.toml: its `target` folder is build output
};

class BackupRules
{
public:
    // `measureAll`: also rules of presets that are off, as inactive buckets.
    BackupRules(const Paths &paths, const Config &config, const std::string &repository,
                bool measureAll = false);

    // The folders restic is given: the home folder and the added ones, none inside another.
    const std::vector<std::string> &roots() const { return roots_; }
    // The first rule that leaves out the entry `name` (of the folder `folder`, spelled as under
    // a root) with the folder's marks; nothing when none does.
    std::optional<Bucket> match(const std::string &folder, std::string_view name, bool isDir,
                                const FolderMarks &marks) const;
    // Whether `path` is read by a backup: under a root and left out by no rule. Looks at the
    // marker files on the way down.
    bool isBackedUp(const std::string &path) const;
    // Whether a walk must find `target` folders beside a Cargo.toml (restic cannot).
    bool needsWalkForTargets() const { return targets_.active || targets_.measured; }
    // restic's filter arguments; `foundTargets` are the `target` folders a walk found.
    std::vector<std::string> resticArguments(const std::vector<std::string> &foundTargets) const;

    const std::vector<std::string> &exclusions() const { return exclusionPaths_; }

private:
    struct Rule
    {
        Bucket bucket;
        bool active;
        bool measured;
    };
    std::vector<std::string> roots_;
    std::vector<std::string> rootsResolved_;
    std::vector<std::string> exclusionPaths_;
    // Left-out paths by their folder, then by name: one lookup a folder while walking.
    std::unordered_map<std::string, std::unordered_map<std::string, Bucket>> paths_;
    std::vector<std::string> activePaths_; // for restic, in order
    std::vector<std::pair<std::string, Bucket>> names_;
    Rule cacheTags_{}, pyvenv_{}, targets_{};

    void leaveOut(const std::string &path, Bucket bucket);
};

// The path with every symlink in its longest existing part resolved; the rest kept as it is.
std::string resolvedPath(const std::string &path);

// The spelling restic is given for a folder to back up: restic saves a root that is itself a
// symlink as the link alone, so such a root is given as the folder it names.
std::string backupRoot(const std::string &folder);

// Where backups hold `path` (absolute): under a home folder that is itself a symlink, below
// the folder it names, as the backup saved it.
std::string pathInBackups(const Paths &paths, const std::string &path);

} // namespace tmutil
