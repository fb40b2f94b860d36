#include "Address.h"
#include "BackupPlan.h"
#include "Config.h"
#include "Failure.h"

#include <gtest/gtest.h>

using tmutil::Failure;
using tmutil::parseAddress;

TEST(Address, PathsAreLocal)
{
    auto a = parseAddress("/media/me/Disk/restic/", "/home/me");
    EXPECT_EQ(a.kind, "Local");
    EXPECT_EQ(a.repository, "/media/me/Disk/restic");
    EXPECT_EQ(a.name, "restic");
    EXPECT_EQ(a.mountPoint, "/media/me/Disk/restic");
    EXPECT_TRUE(a.url.empty());
    EXPECT_EQ(parseAddress("~/Backups", "/home/me").repository, "/home/me/Backups");
    EXPECT_EQ(parseAddress("local:/srv/../backup/./x", "/home/me").repository, "/backup/x");
    std::string relative = parseAddress("some folder", "/home/me").repository;
    EXPECT_EQ(relative.front(), '/');
    EXPECT_EQ(relative.substr(relative.size() - 12), "/some folder");
}

TEST(Address, ResticBackEndsAreNetwork)
{
    auto sftp = parseAddress("sftp:me@nas.local:/srv/backups/laptop", "/home/me");
    EXPECT_EQ(sftp.kind, "Network");
    EXPECT_EQ(sftp.repository, "sftp:me@nas.local:/srv/backups/laptop");
    EXPECT_EQ(sftp.url, sftp.repository);
    EXPECT_EQ(sftp.name, "laptop");
    EXPECT_TRUE(sftp.mountPoint.empty());

    auto rest = parseAddress("rest:https://me:pa:ss@host:8000/me/", "/home/me");
    EXPECT_EQ(rest.kind, "Network");
    EXPECT_EQ(rest.url, "rest:https://me:***@host:8000/me/");
    EXPECT_EQ(rest.name, "me");
    EXPECT_EQ(parseAddress("rest:http://host:8000/", "/h").name, "host");
    EXPECT_EQ(parseAddress("s3:s3.amazonaws.com/bucket/path", "/h").name, "path");
    EXPECT_EQ(parseAddress("b2:bucket:dir", "/h").kind, "Network");
}

TEST(Address, RejectsWhatItCannotUse)
{
    for (const char *bad : {"", "/", "ftp:host/x", "http://host/x", "sftp:", "/tmp/a\nb"})
        EXPECT_THROW(parseAddress(bad, "/home/me"), Failure) << bad;
}

TEST(Address, MasksOnlyAPasswordInAnAuthority)
{
    EXPECT_EQ(tmutil::maskPassword("rest:http://u:p@h/"), "rest:http://u:***@h/");
    EXPECT_EQ(tmutil::maskPassword("rest:http://u@h/"), "rest:http://u@h/");
    EXPECT_EQ(tmutil::maskPassword("rest:http://h:8000/a@b"), "rest:http://h:8000/a@b");
    EXPECT_EQ(tmutil::maskPassword("sftp:u@h:/x"), "sftp:u@h:/x");
}

TEST(Address, ExcludePatternsMatchOnlyThePath)
{
    EXPECT_EQ(tmutil::excludePattern("/home/u/Music"), "/home/u/Music");
    EXPECT_EQ(tmutil::excludePattern("/home/u/a*b?[c]\\d"), "/home/u/a\\*b\\?\\[c\\]\\\\d");
}

namespace {

bool excludes(const std::vector<std::string> &args, const std::string &pattern)
{
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--exclude" && args[i + 1] == pattern)
            return true;
    return false;
}

} // namespace

TEST(BackupPlan, BacksUpHomeLessCachesTrashStateExclusionsAndTheRepository)
{
    tmutil::Paths p;
    p.home = "/home/me";
    p.configHome = "/home/me/.config";
    p.stateHome = "/home/me/.local/state";
    p.cacheHome = "/var/cache/me"; // outside home: nothing to leave out
    p.dataHome = "/home/me/.local/share";
    tmutil::Config c;
    c.exclusions = {"/home/me/Videos", "/elsewhere"};
    tmutil::Destination d{"ID", parseAddress("/home/me/Backups/restic", p.home), "file"};
    auto args = tmutil::backupArguments(p, d, c, "box");
    EXPECT_EQ(args.front(), "backup");
    EXPECT_EQ(args.back(), "/home/me");
    EXPECT_TRUE(excludes(args, "/home/me/.cache"));
    EXPECT_FALSE(excludes(args, "/var/cache/me"));
    EXPECT_TRUE(excludes(args, "/home/me/.local/share/Trash"));
    EXPECT_TRUE(excludes(args, "/home/me/.local/state/brindlewick-tmutil"));
    EXPECT_TRUE(excludes(args, "/home/me/Backups/restic"));
    EXPECT_TRUE(excludes(args, "/home/me/Videos"));
    EXPECT_FALSE(excludes(args, "/elsewhere"));
    EXPECT_NE(std::find(args.begin(), args.end(), "--exclude-caches"), args.end());

    tmutil::Destination net{"N", parseAddress("sftp:me@nas:/home/me/x", p.home), "file"};
    EXPECT_FALSE(excludes(tmutil::backupArguments(p, net, c, "box"), "/home/me/x"));

    auto thin = tmutil::thinningArguments("box");
    std::vector<std::string> expected = {"forget",
                                         "--prune",
                                         "--tag",
                                         "brindlewick",
                                         "--keep-within-hourly",
                                         "24h",
                                         "--keep-within-daily",
                                         "1m",
                                         "--keep-within-weekly",
                                         "100y",
                                         "--host",
                                         "box"};
    EXPECT_EQ(thin, expected);
}
