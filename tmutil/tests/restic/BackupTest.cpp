// Backups through the stand-in against real restic: phases, snapshots, thinning, one at a time.
#include "Sandbox.h"

#include "Fs.h"
#include "Lock.h"

#include <ctime>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace std::chrono_literals;
using tmutil::test::Sandbox;
namespace pl = tmutil::pl;

namespace {

// The phases the worker logged, in order.
std::vector<std::string> loggedPhases(const std::string &log)
{
    std::vector<std::string> out;
    const std::string marker = "Phase: ";
    for (size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
        size_t end = log.find('\n', at);
        out.push_back(log.substr(at + marker.size(), end - at - marker.size()));
    }
    return out;
}

size_t count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string localTime(std::time_t t, const char *format)
{
    std::tm tm;
    localtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

} // namespace

TEST(Backup, RunsThroughThePhasesAndMakesASnapshot)
{
    Sandbox box;
    box.writeRandomFile("Pictures/holiday.raw", 3 << 20);
    box.setDestination(box.repo);
    // Slow enough (about 3 s of copying) for the polls to see the copying phase.
    ASSERT_EQ(box.tmutil({"setuploadlimit", "1024"}).code, 0);

    Sandbox::Result start = box.tmutil({"startbackup"});
    ASSERT_EQ(start.code, 0) << start.err;
    // The caller's pipe reached its end while the backup still ran: the worker kept no copy
    // of it.
    EXPECT_TRUE(tmutil::lock::isHeld(box.stateDir + "/brindlewick-tmutil/worker.lock"));

    std::vector<std::string> phases;
    bool sawProgressTypes = false;
    ASSERT_TRUE(box.waitFor(
        [&](plist_t d) {
            if (Sandbox::runningOf(d) == 1 && Sandbox::phaseOf(d) == "Copying") {
                plist_t progress = plist_dict_get_item(d, "Progress");
                plist_t percent = plist_dict_get_item(d, "Percent");
                plist_t date = plist_dict_get_item(d, "DateOfStateChange");
                EXPECT_EQ(plist_get_node_type(percent), PLIST_REAL);
                EXPECT_EQ(plist_get_node_type(date), PLIST_DATE);
                EXPECT_EQ(plist_get_node_type(plist_dict_get_item(d, "Stopping")), PLIST_UINT);
                EXPECT_FALSE(pl::getString(d, "DestinationID").empty());
                EXPECT_EQ(plist_get_node_type(progress), PLIST_DICT);
                for (const char *k :
                     {"files", "totalFiles", "bytes", "totalBytes", "TimeRemaining"})
                    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(progress, k)), PLIST_UINT)
                        << k;
                double p = pl::getReal(d, "Percent");
                EXPECT_TRUE(p == -1 || (p >= 0 && p <= 1)) << p;
                sawProgressTypes = true;
            }
            return Sandbox::runningOf(d) == 0;
        },
        60s, &phases))
        << box.log();
    EXPECT_TRUE(sawProgressTypes) << box.log();
    EXPECT_NE(std::find(phases.begin(), phases.end(), "Copying"), phases.end());

    std::vector<std::string> expected = {"MountingBackupVol", "Starting", "Copying", "Finishing",
                                         "ThinningPostBackup"};
    EXPECT_EQ(loggedPhases(box.log()), expected) << box.log();
    EXPECT_NE(box.log().find("Backup Completed"), std::string::npos) << box.log();

    Sandbox::Result list = box.tmutil({"listbackups"});
    ASSERT_EQ(list.code, 0) << list.err;
    EXPECT_EQ(count(list.out, "\n"), 1u) << list.out;
    Sandbox::Result latest = box.tmutil({"latestbackup"});
    EXPECT_EQ(latest.out, list.out);

    pl::Ptr info = pl::parse(box.tmutil({"destinationinfo", "-X"}).out);
    plist_t dest = plist_array_get_item(plist_dict_get_item(info.get(), "Destinations"), 0);
    EXPECT_EQ(pl::getInt(dest, "LastDestination"), 1);

    // What is in the snapshot: the home folder without caches and trash.
    Sandbox::Result ls = box.restic(box.repo, {"ls", "latest"});
    ASSERT_EQ(ls.code, 0) << ls.err;
    EXPECT_NE(ls.out.find(box.home + "/Documents/letter.txt"), std::string::npos) << ls.out;
    EXPECT_NE(ls.out.find(box.home + "/Pictures/holiday.raw"), std::string::npos);
    EXPECT_EQ(ls.out.find("/.cache/thumbnails"), std::string::npos) << ls.out;
    EXPECT_EQ(ls.out.find("Trash/files"), std::string::npos) << ls.out;
    EXPECT_EQ(box.restic(box.repo, {"check"}).code, 0);
    EXPECT_EQ(box.log().find(Sandbox::kPassword), std::string::npos);
}

TEST(Backup, LeavesOutExclusionsAndARepositoryInsideHome)
{
    Sandbox box;
    std::string inside = box.home + "/Backups/restic";
    box.writeFile("Music/song.flac", "la la la\n");
    box.writeFile("Weird [dir]*/file.txt", "glob characters in a name\n");
    box.writeFile("Weird [dir]x/kept.txt", "kept\n");
    box.setDestination(inside);
    ASSERT_EQ(box.tmutil({"addexclusion", box.home + "/Music", box.home + "/Weird [dir]*"}).code,
              0);
    Sandbox::Result r = box.tmutil({"startbackup", "--block"});
    ASSERT_EQ(r.code, 0) << r.err << box.log();
    Sandbox::Result ls = box.restic(inside, {"ls", "latest"});
    EXPECT_NE(ls.out.find("/Documents/letter.txt"), std::string::npos) << ls.out;
    EXPECT_EQ(ls.out.find("/Music"), std::string::npos) << ls.out;
    EXPECT_EQ(ls.out.find("/Backups/restic"), std::string::npos) << ls.out;
    EXPECT_EQ(ls.out.find("Weird [dir]*"), std::string::npos) << ls.out;
    EXPECT_NE(ls.out.find("Weird [dir]x/kept.txt"), std::string::npos) << ls.out;
}

// Reached through a symlink, the repository still lies inside the home folder: it is left out
// (restic follows no symlink itself, so the text it walks is the home folder's).
TEST(Backup, LeavesOutARepositoryReachedThroughASymlinkIntoHome)
{
    Sandbox box;
    box.writeFile("Stuff/note.txt", "kept\n");
    const std::string link = box.root + "/disk";
    ASSERT_EQ(::symlink((box.home + "/Stuff").c_str(), link.c_str()), 0);
    box.setDestination(link + "/restic");
    for (int i = 0; i < 2; ++i) {
        Sandbox::Result r = box.tmutil({"startbackup", "--block"});
        ASSERT_EQ(r.code, 0) << r.err << box.log();
    }
    Sandbox::Result ls = box.restic(link + "/restic", {"ls", "latest"});
    ASSERT_EQ(ls.code, 0) << ls.err;
    EXPECT_NE(ls.out.find(box.home + "/Stuff/note.txt"), std::string::npos) << ls.out;
    EXPECT_EQ(ls.out.find("/Stuff/restic"), std::string::npos) << ls.out;

    // A folder that holds the home folder through a symlink is no destination.
    const std::string above = box.root + "/above";
    ASSERT_EQ(::symlink(box.root.c_str(), above.c_str()), 0);
    Sandbox::Result r =
        box.tmutil({"setdestination", "-p", above + "/" + tmutil::fs::baseName(box.home)},
                   std::string(Sandbox::kPassword) + "\n");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("contains the home folder"), std::string::npos) << r.err;
}

// A home folder that is itself a symlink (a home moved to another disk and linked back):
// restic would save the link alone, a backup holding none of the files, yet called done.
TEST(Backup, AHomeFolderThatIsASymlinkIsBackedUpWithItsFiles)
{
    Sandbox box;
    box.writeFile("Stuff/note.txt", "kept\n");
    box.writeFile(".cache/junk", "left out\n");
    const std::string linked = box.root + "/linked-home";
    ASSERT_EQ(::symlink(box.home.c_str(), linked.c_str()), 0);
    ASSERT_EQ(::setenv("HOME", linked.c_str(), 1), 0); // put back by the sandbox
    box.setDestination(box.repo);
    Sandbox::Result r = box.tmutil({"startbackup", "--block"});
    ASSERT_EQ(r.code, 0) << r.err << box.log();
    Sandbox::Result ls = box.restic(box.repo, {"ls", "latest"});
    ASSERT_EQ(ls.code, 0) << ls.err;
    EXPECT_NE(ls.out.find("/Stuff/note.txt"), std::string::npos) << ls.out;
    // What is left out under the linked spelling stays out.
    EXPECT_EQ(ls.out.find("/.cache/junk"), std::string::npos) << ls.out;
}

TEST(Backup, ThinningKeepsHourlyThenDailyThenWeekly)
{
    Sandbox box;
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    ASSERT_EQ(box.restic(box.repo, {"init"}).code, 0);
    // Old snapshots of the same home folder, made as the stand-in makes them.
    std::time_t threeDaysAgo = std::time(nullptr) - 3 * 24 * 3600;
    std::string day = localTime(threeDaysAgo, "%Y-%m-%d");
    struct Seed
    {
        std::string time, tag;
    };
    std::vector<Seed> seeds = {
        {"2020-01-06 10:00:00", "brindlewick"},  // same week as Jan 7: thinned
        {"2020-01-06 11:00:00", "brindlewick"},  // same week as Jan 7: thinned
        {"2020-01-07 09:00:00", "brindlewick"},  // the week's last: kept
        {"2020-01-14 09:00:00", "brindlewick"},  // the next week's only one: kept
        {"2020-01-06 12:00:00", "someone-else"}, // not the stand-in's: never touched
        {day + " 10:00:00", "brindlewick"},      // same day as the next: thinned
        {day + " 11:00:00", "brindlewick"},      // the day's last: kept
    };
    for (const auto &s : seeds) {
        Sandbox::Result r = box.restic(
            box.repo, {"backup", "--tag", s.tag, "--host", host, "--time", s.time, box.home});
        ASSERT_EQ(r.code, 0) << r.err;
    }
    box.setDestination(box.repo);
    Sandbox::Result r = box.tmutil({"startbackup", "--block"});
    ASSERT_EQ(r.code, 0) << r.err << box.log();

    std::vector<std::string> kept = box.snapshotTimes(box.repo, "brindlewick");
    ASSERT_EQ(kept.size(), 4u) << box.log();
    EXPECT_EQ(kept[0], "2020-01-07T09:00:00");
    EXPECT_EQ(kept[1], "2020-01-14T09:00:00");
    EXPECT_EQ(kept[2], day + "T11:00:00");
    EXPECT_EQ(box.snapshotTimes(box.repo, "someone-else").size(), 1u);
    EXPECT_EQ(box.restic(box.repo, {"check"}).code, 0);
}

TEST(Backup, ASecondStartWhileOneRunsStartsNothing)
{
    Sandbox box;
    ASSERT_TRUE(box.startSlowBackup()) << box.log();

    Sandbox::Result again = box.tmutil({"startbackup"});
    EXPECT_EQ(again.code, 0);
    EXPECT_NE(again.out.find("already running"), std::string::npos) << again.out;
    EXPECT_EQ(count(box.log(), "started by worker pid"), 1u) << box.log();

    ASSERT_EQ(box.tmutil({"stopbackup"}).code, 0);
    ASSERT_TRUE(box.waitUntilIdle(30s)) << box.log();
}
