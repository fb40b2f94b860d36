#include "Config.h"
#include "Fs.h"

#include "TempDir.h"

#include <gtest/gtest.h>

using namespace tmutil;
using test::TempDir;

namespace {

Paths pathsIn(const std::string &root)
{
    Paths p;
    p.home = root + "/home";
    p.configHome = root + "/config";
    p.stateHome = root + "/state";
    p.cacheHome = root + "/cache";
    p.dataHome = root + "/data";
    fs::ensureDir(p.home);
    return p;
}

} // namespace

TEST(Config, RecordsTheRepositoryIdOfOneDestination)
{
    TempDir dir;
    Paths paths = pathsIn(dir.path);
    Config c;
    for (const char *id : {"A", "B"}) {
        Destination d;
        d.id = id;
        d.address = parseAddress(dir.path + "/repo-" + id, paths.home);
        c.destinations.push_back(d);
    }
    c.save(paths);
    EXPECT_TRUE(Config::load(paths).destinations[1].repositoryId.empty());

    EXPECT_TRUE(recordRepositoryId(paths, "B", "3f2a9c"));
    EXPECT_FALSE(recordRepositoryId(paths, "gone", "1234"));
    Config r = Config::load(paths);
    ASSERT_EQ(r.destinations.size(), 2u);
    EXPECT_EQ(r.destinations[0].repositoryId, "");
    EXPECT_EQ(r.destinations[1].repositoryId, "3f2a9c");
    EXPECT_NE(fs::readFile(paths.configFile())->find("<key>RepositoryID</key>"), std::string::npos);
}

TEST(Config, AServerPasswordIsStoredApartAndAnEarlierInlineOneIsKept)
{
    TempDir dir;
    Paths paths = pathsIn(dir.path);
    Config c;
    Destination kept; // set by this version: the password went to the secret store
    kept.id = "NEW";
    kept.address = parseAddress("rest:http://u@h:8000/r", paths.home);
    kept.addressPasswordStore = "file";
    Destination earlier; // written by an earlier version with the password in the address
    earlier.id = "OLD";
    earlier.address = parseAddress("rest:http://v:old%40pw@h:8000/s", paths.home);
    c.destinations = {kept, earlier};
    c.save(paths);

    const std::string file = *fs::readFile(paths.configFile());
    EXPECT_NE(file.find("rest:http://u@h:8000/r"), std::string::npos);
    EXPECT_NE(file.find("rest:http://v:old%40pw@h:8000/s"), std::string::npos);
    Config r = Config::load(paths);
    ASSERT_EQ(r.destinations.size(), 2u);
    EXPECT_EQ(r.destinations[0].address.url, "rest:http://u:***@h:8000/r");
    EXPECT_EQ(r.destinations[1].address.repository, "rest:http://v@h:8000/s");
    EXPECT_EQ(r.destinations[1].address.password, "old%40pw");
    EXPECT_EQ(r.destinations[1].address.url, "rest:http://v:***@h:8000/s");
}

TEST(Config, RetentionLimitIsKeptAndAnUnknownOneReadsAsNoBound)
{
    TempDir dir;
    Paths paths = pathsIn(dir.path);
    Config c;
    c.retention = RetentionLimit{6};
    c.save(paths);
    EXPECT_EQ(Config::load(paths).retention, RetentionLimit{6});
    // The default is not written, so that files of earlier versions read the same.
    c.retention = RetentionLimit{};
    c.save(paths);
    EXPECT_EQ(fs::readFile(paths.configFile())->find("Retention"), std::string::npos);
    for (const char *stored : {"forever", "", "12m"}) {
        const std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>"
                                "Retention</key><string>" +
                                std::string(stored) + "</string></dict></plist>";
        std::optional<Config> read = Config::fromBytes(xml, paths.home);
        ASSERT_TRUE(read) << stored;
        EXPECT_EQ(read->retention, RetentionLimit{}) << stored;
    }
}

// An address this version refuses (an earlier one checked less) is kept through every edit,
// named where a destination is needed, and never shown with its password.
TEST(Config, ARefusedStoredAddressIsKeptNamedAndMasked)
{
    TempDir dir;
    Paths paths = pathsIn(dir.path);
    const std::string refusedAddress = "rest:https://user:12/cret@host/repo";
    const std::string file = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>Destinations</key><array>
<dict><key>ID</key><string>OLD</string><key>Address</key><string>)" + refusedAddress +
                             R"(</string><key>PasswordStore</key><string>file</string>
<key>RepositoryID</key><string>77aa</string></dict>
</array></dict></plist>
)";
    fs::ensureDir(paths.configDir());
    fs::writeAtomic(paths.configFile(), file, 0600, true);

    {
        ConfigEdit edit(paths);
        ASSERT_TRUE(edit.config().destinations.empty());
        ASSERT_EQ(edit.config().refused.size(), 1u);
        const std::string text = edit.config().noDestinationText("none");
        EXPECT_NE(text.find("rest:https://user:***@host/repo"), std::string::npos) << text;
        EXPECT_NE(text.find("can be read two ways"), std::string::npos) << text;
        EXPECT_EQ(text.find("cret"), std::string::npos) << text;
        // An edit of something else writes it back as it was.
        Destination usable;
        usable.id = "NEW";
        usable.passwordStore = "file";
        usable.address = parseAddress(dir.path + "/repo", paths.home);
        edit.config().destinations.push_back(usable);
        edit.config().exclusions.push_back(paths.home + "/Downloads");
        edit.commit();
    }
    const Config r = Config::load(paths);
    ASSERT_EQ(r.destinations.size(), 1u);
    ASSERT_EQ(r.refused.size(), 1u);
    EXPECT_EQ(r.refused[0].stored.id, "OLD");
    EXPECT_EQ(r.refused[0].stored.repositoryId, "77aa");
    EXPECT_EQ(r.refused[0].storedAddress, refusedAddress);
}
