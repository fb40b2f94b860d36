#include "Address.h"
#include "BackupPlan.h"
#include "Config.h"
#include "Failure.h"

#include <fstream>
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

TEST(Address, MasksThePasswordInEveryAddressForm)
{
    std::ifstream table(TMUTIL_FIXTURES_DIR "/address-forms.tsv");
    ASSERT_TRUE(table) << "address-forms.tsv";
    int rows = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string address = line.substr(0, tab);
        const size_t third = line.find('\t', tab + 1);
        const bool ambiguous = third != std::string::npos;
        EXPECT_EQ(tmutil::maskPassword(address), line.substr(tab + 1, third - tab - 1)) << line;
        // What restic could read with another host is refused; the other forms are stored.
        if (address.rfind("rest:", 0) == 0 || address.rfind("s3:", 0) == 0 ||
            address.rfind("sftp:", 0) == 0) {
            try {
                parseAddress(address, "/home/me");
                EXPECT_FALSE(ambiguous) << line;
            } catch (const Failure &f) {
                EXPECT_TRUE(ambiguous) << line << ": " << f.what();
                EXPECT_EQ(f.exitCode(), tmutil::ExitUsage) << line;
                EXPECT_NE(std::string(f.what()).find("read two ways"), std::string::npos);
                EXPECT_EQ(std::string(f.what()).find(address), std::string::npos) << f.what();
            }
        }
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

TEST(Address, KeepsAServerPasswordApartEncodedAsRestic)
{
    struct Case
    {
        const char *typed, *repository, *password, *url;
    };
    const Case cases[] = {
        {"rest:https://al ice:p@ss/w#rd%x y@host:8000/repo", "rest:https://al%20ice@host:8000/repo",
         "p%40ss%2Fw%23rd%25x%20y", "rest:https://al%20ice:***@host:8000/repo"},
        {"rest:http://u:p%40ss@127.0.0.1:9/r/", "rest:http://u@127.0.0.1:9/r/", "p%40ss",
         "rest:http://u:***@127.0.0.1:9/r/"},
        {"rest:http://u@h/r", "rest:http://u@h/r", "", "rest:http://u@h/r"},
        {"rest:http://h:8000/r", "rest:http://h:8000/r", "", "rest:http://h:8000/r"},
    };
    for (const Case &c : cases) {
        auto a = parseAddress(c.typed, "/home/me");
        EXPECT_EQ(a.repository, c.repository) << c.typed;
        EXPECT_EQ(a.password, c.password) << c.typed;
        EXPECT_EQ(a.url, c.url) << c.typed;
        const std::string full = tmutil::withPassword(a.repository, a.password);
        EXPECT_EQ(parseAddress(full, "/h").repository, a.repository) << full;
        EXPECT_EQ(parseAddress(full, "/h").password, a.password) << full;
    }
}

TEST(Address, SftpHostsAndUsersNeverReadAsSshOptions)
{
    for (const char *bad : {"sftp:-oProxyCommand=x:/p", "sftp:-l@host:/p", "sftp://-p@h//x",
                            "sftp:u@:/p", "sftp:\"a b\"@h:/p"})
        EXPECT_THROW(parseAddress(bad, "/home/me"), Failure) << bad;
    EXPECT_NO_THROW(parseAddress("sftp://me@nas.local:2222//srv/x", "/h"));
}

// restic hands an rclone remote to rclone as one argument after its own: one that starts
// with '-' would be read as rclone's option (its configuration file, its logging, ...).
TEST(Address, RcloneRemotesNeverReadAsRcloneOptions)
{
    for (const char *bad : {"rclone:--config=/tmp/x.conf", "rclone:-vv", "rclone:--dump=headers:x"})
        try {
            parseAddress(bad, "/home/me");
            ADD_FAILURE() << bad;
        } catch (const Failure &f) {
            EXPECT_EQ(f.exitCode(), tmutil::ExitAddressRefused) << bad;
        }
    EXPECT_NO_THROW(parseAddress("rclone:remote:path-with-dash", "/h"));
    EXPECT_NO_THROW(parseAddress("rclone:my-remote:-leading-path", "/h"));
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

    // Only full snapshot IDs reach restic, after "--": no entry can become an option.
    const std::string id(64, 'a');
    auto thin = tmutil::thinningArguments({id, "--dry-run", "abc", std::string(64, 'G')});
    std::vector<std::string> expected = {"forget", "--prune", "--", id};
    EXPECT_EQ(thin, expected);
}

TEST(Address, AServerPasswordReadApartIsEncodedWhole)
{
    auto a = tmutil::withServerPassword(parseAddress("rest:https://al%20ice@h:8000/r", "/h"),
                                        "p%41@ss/#?: x");
    EXPECT_EQ(a.password, "p%2541%40ss%2F%23%3F%3A%20x");
    EXPECT_EQ(a.url, "rest:https://al%20ice:***@h:8000/r");
    for (const char *noUser : {"rest:https://h:8000/r", "/local/repo", "sftp:u@h:/x"})
        EXPECT_THROW(tmutil::withServerPassword(parseAddress(noUser, "/h"), "pw"), Failure)
            << noUser;
}
