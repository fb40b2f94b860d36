// The rules of what is backed up, on real folders (no restic): the stand-in's own folders and
// the resolved repository, the configuration of added folders and presets, restic's times.
#include "BackupRules.h"
#include "BackupPlan.h"
#include "DestinationUsage.h"
#include "TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using namespace tmutil;

namespace {

Paths pathsIn(const std::string &home)
{
    Paths p;
    p.home = home;
    p.configHome = home + "/.config";
    p.stateHome = home + "/.local/state";
    p.cacheHome = home + "/.cache";
    p.dataHome = home + "/.local/share";
    return p;
}

bool excludes(const std::vector<std::string> &args, const std::string &pattern)
{
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--exclude" && args[i + 1] == pattern)
            return true;
    return false;
}

} // namespace

TEST(BackupRules, OwnFoldersAndEveryRepositoryStayOutUnderEitherSpelling)
{
    test::TempDir t;
    const std::string home = t.path + "/home";
    std::filesystem::create_directories(home + "/Backups/b");
    std::filesystem::create_directories(t.path + "/disk");
    std::filesystem::create_directory_symlink(home + "/Backups", t.path + "/disk/linked");
    const Paths paths = pathsIn(home);
    Config config;
    config.destinations.push_back(
        {"A", parseAddress(t.path + "/disk/linked/a", home), "file", "", ""});
    config.destinations.push_back({"B", parseAddress(home + "/Backups/b", home), "file", "", ""});
    const BackupRules rules(paths, config, config.destinations[0].address.repository);

    for (const std::string &p :
         {home + "/Backups/a", home + "/Backups/a/data/00/x", home + "/Backups/b/config",
          home + "/.config/brindlewick-tmutil/config.plist",
          home + "/.local/state/brindlewick-tmutil", home + "/.cache/brindlewick-tmutil/restic"})
        EXPECT_FALSE(rules.isBackedUp(p)) << p;
    EXPECT_TRUE(rules.isBackedUp(home + "/Backups/c"));
    EXPECT_TRUE(rules.isBackedUp(home + "/.config/other"));

    const auto args = backupArguments(paths, config.destinations[0], config, "");
    EXPECT_TRUE(excludes(args, home + "/Backups/a"));
    EXPECT_TRUE(excludes(args, home + "/Backups/b"));
    EXPECT_EQ(args.back(), home);
}

TEST(BackupRules, AddedFoldersInsideAnotherAreReadOnceAndPresetsRoundTrip)
{
    test::TempDir t;
    const std::string home = t.path + "/home";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(t.path + "/data/sub");
    Config config;
    config.inclusions = {t.path + "/data", t.path + "/data/sub", home};
    config.presets = {{"build", true}, {"caches", false}};
    const Paths paths = pathsIn(home);
    config.save(paths);
    const Config back = Config::load(paths);
    EXPECT_EQ(back.inclusions, config.inclusions);
    EXPECT_TRUE(presetOn(back, Preset::Build));
    EXPECT_FALSE(presetOn(back, Preset::Caches));
    EXPECT_FALSE(presetOn(back, Preset::Downloads));

    const BackupRules rules(paths, back, "");
    EXPECT_EQ(rules.roots(), (std::vector<std::string>{home, t.path + "/data"}));
    const auto args = rules.resticArguments({});
    EXPECT_EQ(std::count(args.begin(), args.end(), "--exclude-caches"), 1); // build covers tags
    EXPECT_TRUE(excludes(args, home + "/**/node_modules"));
    EXPECT_TRUE(excludes(args, t.path + "/data/**/node_modules"));
}

TEST(DestinationUsage, ReadsResticTimesAndTheirRange)
{
    struct Case
    {
        const char *text;
        int64_t expected; // -1: refused
    } cases[] = {
        {"2026-12-19T05:20:01Z", 1797657601},
        {"2026-12-19T05:20:01.123456789Z", 1797657601},
        {"2026-12-19T06:20:01.5+01:00", 1797657601},
        {"2026-12-19T00:20:01-05:00", 1797657601},
        {"2026-12-19", -1},
        {"2026-12-19T05:20:01", -1},
        {"2026-1x-19T05:20:01Z", -1},
    };
    for (const auto &c : cases) {
        auto t = parseResticTime(c.text);
        EXPECT_EQ(t ? *t : -1, c.expected) << c.text;
    }
    auto range =
        snapshotTimeRange(R"([{"time":"2026-12-19T05:20:01Z"},{"time":"2025-01-01T00:00:00Z"},
                                       {"time":"garbage"}])");
    ASSERT_TRUE(range);
    EXPECT_EQ(range->first, 1735689600);
    EXPECT_EQ(range->second, 1797657601);
    EXPECT_FALSE(snapshotTimeRange("[]"));
    EXPECT_EQ(rawDataSize(R"({"total_size":12345,"total_file_count":3})"), 12345);
    EXPECT_EQ(rawDataSize("not json"), -1);
}
