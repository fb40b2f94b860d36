// The command lines that need no backup: usage, destinations, exclusions, status at rest.
#include "Sandbox.h"

#include "Fs.h"
#include "StateFile.h"
#include "Uuid.h"

#include <cctype>
#include <gtest/gtest.h>
#include <sys/stat.h>

using tmutil::test::Sandbox;
namespace pl = tmutil::pl;

namespace {

plist_t firstDestination(const pl::Ptr &doc)
{
    plist_t arr = plist_dict_get_item(doc.get(), "Destinations");
    return arr && plist_array_get_size(arr) > 0 ? plist_array_get_item(arr, 0) : nullptr;
}

} // namespace

TEST(CommandLine, NoArgumentsOrUnknownOnesPrintUsageAndFail)
{
    Sandbox box;
    for (auto args : std::vector<std::vector<std::string>>{{},
                                                           {"frobnicate"},
                                                           {"status", "-Y"},
                                                           {"destinationinfo", "extra"},
                                                           {"stopbackup", "now"},
                                                           {"startbackup", "--sideways"}}) {
        Sandbox::Result r = box.tmutil(args);
        EXPECT_NE(r.code, 0);
        EXPECT_NE(r.err.find("Usage"), std::string::npos) << r.err;
    }
}

TEST(CommandLine, StartWithoutDestinationSaysSoAndFails)
{
    Sandbox box;
    Sandbox::Result r = box.tmutil({"startbackup"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("No backup destination is configured"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("setdestination"), std::string::npos);
    pl::Ptr doc = box.status();
    ASSERT_TRUE(doc);
    EXPECT_EQ(Sandbox::runningOf(doc.get()), 0);
}

TEST(CommandLine, StatusBeforeAnyBackupIsIdle)
{
    Sandbox box;
    pl::Ptr doc = box.status();
    ASSERT_TRUE(doc);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(doc.get(), "Running")), PLIST_UINT);
    EXPECT_EQ(Sandbox::runningOf(doc.get()), 0);
    EXPECT_EQ(Sandbox::stoppingOf(doc.get()), 0);
    EXPECT_EQ(plist_dict_get_item(doc.get(), "BackupPhase"), nullptr);
    Sandbox::Result text = box.tmutil({"status"});
    EXPECT_EQ(text.code, 0);
    EXPECT_NE(text.out.find("Running = 0;"), std::string::npos) << text.out;
}

TEST(CommandLine, CorruptStateFileReadsAsNotRunning)
{
    Sandbox box;
    tmutil::fs::ensureDir(box.stateDir + "/brindlewick-tmutil");
    for (std::string garbage :
         {"<plist><dict><key>Running</key><integer>1</int", "\x01\x02zzz", ""}) {
        tmutil::fs::writeAtomic(box.stateDir + "/brindlewick-tmutil/status.plist", garbage);
        pl::Ptr doc = box.status();
        ASSERT_TRUE(doc);
        EXPECT_EQ(Sandbox::runningOf(doc.get()), 0);
    }
    // A well-formed file that says "running" without a worker holding the lock: not running.
    tmutil::LiveState stale;
    stale.running = true;
    stale.phase = "Copying";
    stale.workerPid = 999999;
    stale.write(box.stateDir + "/brindlewick-tmutil/status.plist");
    pl::Ptr doc = box.status();
    ASSERT_TRUE(doc);
    EXPECT_EQ(Sandbox::runningOf(doc.get()), 0);
}

TEST(CommandLine, SetDestinationKeepsThePasswordOutOfTheConfig)
{
    Sandbox box;
    box.setDestination(box.repo);
    std::string config = box.readFile(box.configDir + "/brindlewick-tmutil/config.plist");
    EXPECT_NE(config.find(box.repo), std::string::npos);
    EXPECT_EQ(config.find(Sandbox::kPassword), std::string::npos);

    Sandbox::Result info = box.tmutil({"destinationinfo", "-X"});
    ASSERT_EQ(info.code, 0);
    EXPECT_EQ(info.out.find(Sandbox::kPassword), std::string::npos);
    pl::Ptr doc = pl::parse(info.out);
    plist_t d = firstDestination(doc);
    ASSERT_TRUE(d);
    EXPECT_EQ(pl::getString(d, "Kind"), "Local");
    EXPECT_EQ(pl::getString(d, "Name"), "main");
    EXPECT_EQ(pl::getString(d, "MountPoint"), box.repo);
    EXPECT_EQ(plist_dict_get_item(d, "URL"), nullptr);
    EXPECT_TRUE(tmutil::isUuid(pl::getString(d, "ID")));
    EXPECT_EQ(pl::getInt(d, "LastDestination", -1), 1); // the only one: where backups go

    std::string pwFile = box.configDir + "/brindlewick-tmutil/passwords/" + pl::getString(d, "ID");
    struct stat st;
    ASSERT_EQ(::stat(pwFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Setting the same place again keeps its ID.
    std::string id = pl::getString(d, "ID");
    box.setDestination(box.repo);
    doc = pl::parse(box.tmutil({"destinationinfo", "-X"}).out);
    EXPECT_EQ(pl::getString(firstDestination(doc), "ID"), id);
}

TEST(CommandLine, SetDestinationNeedsAPassword)
{
    Sandbox box;
    Sandbox::Result r = box.tmutil({"setdestination", box.repo});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("setdestination -p"), std::string::npos) << r.err;
    r = box.tmutil({"setdestination", "-p", box.repo}, "\n");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("empty"), std::string::npos) << r.err;
    EXPECT_FALSE(tmutil::fs::exists(box.configDir + "/brindlewick-tmutil/config.plist"));
}

TEST(CommandLine, NetworkDestinationsShowTheirAddressWithoutPassword)
{
    Sandbox box;
    box.storeDestination("sftp:alice@nas:/srv/restic/laptop", "pw");
    box.storeDestination("s3:s3.amazonaws.com/bucket", "pw", true);
    pl::Ptr doc = pl::parse(box.tmutil({"destinationinfo", "-X"}).out);
    plist_t arr = plist_dict_get_item(doc.get(), "Destinations");
    ASSERT_EQ(plist_array_get_size(arr), 2u);
    plist_t sftp = plist_array_get_item(arr, 0);
    EXPECT_EQ(pl::getString(sftp, "Kind"), "Network");
    EXPECT_EQ(pl::getString(sftp, "URL"), "sftp:alice@nas:/srv/restic/laptop");
    EXPECT_EQ(pl::getString(sftp, "Name"), "laptop");
    EXPECT_EQ(plist_dict_get_item(sftp, "MountPoint"), nullptr);
    EXPECT_EQ(pl::getString(plist_array_get_item(arr, 1), "Name"), "bucket");

    box.storeDestination("rest:https://alice:s3cret@backup.example:8000/laptop");
    Sandbox::Result info = box.tmutil({"destinationinfo", "-X"});
    EXPECT_EQ(info.out.find("s3cret"), std::string::npos);
    EXPECT_NE(info.out.find("rest:https://alice:***@backup.example:8000/laptop"), std::string::npos)
        << info.out;

    Sandbox::Result bad = box.tmutil({"setdestination", "-p", "ftp:old-server/x"}, "pw\n");
    EXPECT_NE(bad.code, 0);
    EXPECT_NE(bad.err.find("Unknown kind of address"), std::string::npos) << bad.err;
}

TEST(CommandLine, RemoveDestinationForgetsItAndItsPassword)
{
    Sandbox box;
    box.setDestination(box.repo);
    pl::Ptr doc = pl::parse(box.tmutil({"destinationinfo", "-X"}).out);
    std::string id = pl::getString(firstDestination(doc), "ID");
    EXPECT_EQ(box.tmutil({"removedestination", id}).code, 0);
    EXPECT_FALSE(tmutil::fs::exists(box.configDir + "/brindlewick-tmutil/passwords/" + id));
    doc = pl::parse(box.tmutil({"destinationinfo", "-X"}).out);
    EXPECT_EQ(plist_array_get_size(plist_dict_get_item(doc.get(), "Destinations")), 0u);
    EXPECT_EQ(box.tmutil({"removedestination", id}).code, 1);
}

TEST(CommandLine, ExclusionsAreAddedAndRemoved)
{
    Sandbox box;
    std::string music = box.home + "/Music";
    EXPECT_EQ(box.tmutil({"addexclusion", music, box.home + "/Videos/"}).code, 0);
    EXPECT_EQ(box.tmutil({"addexclusion", music}).code, 0);
    std::string config = box.readFile(box.configDir + "/brindlewick-tmutil/config.plist");
    EXPECT_NE(config.find("<string>" + music + "</string>"), std::string::npos) << config;
    EXPECT_NE(config.find("<string>" + box.home + "/Videos</string>"), std::string::npos);
    EXPECT_EQ(box.tmutil({"removeexclusion", music}).code, 0);
    EXPECT_EQ(box.tmutil({"removeexclusion", music}).code, 1);
    config = box.readFile(box.configDir + "/brindlewick-tmutil/config.plist");
    EXPECT_EQ(config.find("<string>" + music + "</string>"), std::string::npos);
}

namespace {

TEST(CommandLine, VersionNamesThisProgramAndTheResticItRuns)
{
    Sandbox box;
    Sandbox::Result r = box.tmutil({"version"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string first = r.out.substr(0, r.out.find('\n'));
    EXPECT_EQ(first.rfind("brindlewick-tmutil ", 0), 0u) << r.out;
    EXPECT_GT(first.size(), std::string("brindlewick-tmutil ").size());
    const std::string second = r.out.substr(first.size() + 1);
    EXPECT_TRUE(second.size() > 9 && second.rfind("restic ", 0) == 0 &&
                std::isdigit(static_cast<unsigned char>(second[7])))
        << r.out;

    Sandbox::Result extra = box.tmutil({"version", "--all"});
    EXPECT_EQ(extra.code, 2);
    EXPECT_NE(extra.err.find("Usage: brindlewick-tmutil"), std::string::npos) << extra.err;
}

} // namespace
