// What thinning keeps, over a history made with restic's --time at many ages, and the list of
// backups the stand-in answers from its own state.
#include "Sandbox.h"

#include "BackupList.h"
#include "Fs.h"
#include "Json.h"
#include "Paths.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <unistd.h>

using tmutil::test::Sandbox;
namespace fs = tmutil::fs;

namespace {

// The buffer starts zeroed and gethostname gets one byte less than its size, so even a name cut
// short ends in a null. Hand-made snapshots are given this name as their --host.
std::string hostName()
{
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return host;
}

// restic's --time form of a local moment.
std::string resticTime(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    // strftime returns the number of characters written, without the null, and that count becomes
    // the string's length: 19 for a time such as "2020-01-07 09:00:00".
    return std::string(buf, std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm));
}

// `days` days before now, at `hour`:00 local time.
std::time_t daysAgoAt(int days, int hour)
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // The day may drop to zero or below, and mktime carries it into earlier months: on 5 March of
    // a common year, 20 days back gives day -15, which becomes 13 February.
    tm.tm_mday -= days;
    tm.tm_hour = hour;
    tm.tm_min = tm.tm_sec = 0;
    // With -1, mktime works out daylight saving for the target date itself. Keeping today's flag
    // could shift the hour by one across a clock change.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// The Monday (ISO week start) of the week `days` days ago, at 10:00, plus `plusDays`.
std::time_t weekStartAgo(int days, int plusDays)
{
    std::time_t t = daysAgoAt(days, 10);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm_wday counts from Sunday as 0, so this turns Monday into 0 and Sunday into 6. If the day
    // 70 days ago is a Wednesday, sinceMonday is 2: the Monday is 72 days ago, and with plusDays 1
    // the Tuesday is 71.
    const int sinceMonday = (tm.tm_wday + 6) % 7;
    return daysAgoAt(days + sinceMonday - plusDays, 10);
}

// (short ID, time as restic shows it) of the stand-in's snapshots, oldest first.
std::vector<std::pair<std::string, std::string>> ourSnapshots(const Sandbox &box)
{
    // Asks restic itself, so the result doesn't depend on the list under test. Output that isn't a
    // JSON array gives an empty vector, which the callers' size checks catch.
    Sandbox::Result r = box.restic(box.repo, {"snapshots", "--json", "--tag", "brindlewick"});
    std::vector<std::pair<std::string, std::string>> out;
    auto doc = tmutil::json::parse(r.out);
    if (doc && doc->is_array())
        for (const auto &s : *doc)
            out.emplace_back(tmutil::json::string(s, "short_id"),
                             tmutil::json::string(s, "time").substr(0, 19));
    // The times are cut to 19 characters, without fraction or zone. Their fields have fixed widths
    // and run from year to second, so comparing them as text puts them in order of time.
    std::sort(out.begin(), out.end(),
              [](const auto &a, const auto &b) { return a.second < b.second; });
    return out;
}

// listbackups' lines made from restic's own listing.
std::string expectedListing(const Sandbox &box)
{
    std::string text;
    for (auto [id, time] : ourSnapshots(box)) {
        // Turns "2020-01-07T09:00:00" into "2020-01-07-090000": the T at index 10 becomes a dash,
        // and colons are removed after it. The binding is a copy, so the edits stay in this loop.
        time[10] = '-';
        time.erase(std::remove(time.begin() + 11, time.end(), ':'), time.end());
        text += time + "  " + id + "\n";
    }
    return text;
}

} // namespace

// Fills a repository with dated snapshots, lets one real backup do the thinning, then looks up
// each seed by its time to see whether it survived. The whole run is repeated for each limit.
TEST(Retention, SyntheticHistoryKeepsRecentThenDailyThenWeeklyUpToTheLimit)
{
    struct Seed
    {
        const char *what;
        std::time_t time;
        // Whether the seed must survive under each of the two limits tried below.
        bool keptUnlimited, kept3m;
    };
    const std::time_t now = std::time(nullptr);
    // Seeds that share a day or a week come in pairs, of which just the later may stay. The one
    // from two years ago has no rival in its week, so age alone decides: it stays without a limit
    // and goes with "3m".
    const std::vector<Seed> seeds = {
        {"a minute ago", now - 60, true, true},
        {"an hour ago", now - 3600, true, true},
        {"23 hours ago", now - 23 * 3600, true, true},
        {"3 days ago, 10:00", daysAgoAt(3, 10), false, false},
        {"3 days ago, 11:00 (the day's last)", daysAgoAt(3, 11), true, true},
        {"20 days ago, 09:00", daysAgoAt(20, 9), false, false},
        {"20 days ago, 18:00 (the day's last)", daysAgoAt(20, 18), true, true},
        {"10 weeks ago, Monday", weekStartAgo(70, 0), false, false},
        {"10 weeks ago, Tuesday (the week's last)", weekStartAgo(70, 1), true, true},
        {"two years ago", daysAgoAt(730, 12), true, false},
    };
    for (const char *limit : {"unlimited", "3m"}) {
        // A new sandbox for each limit, since thinning under the first would already have removed
        // seeds the second needs.
        Sandbox box;
        ASSERT_EQ(box.restic(box.repo, {"init"}).code, 0);
        for (const auto &s : seeds)
            ASSERT_EQ(box.restic(box.repo, {"backup", "--tag", "brindlewick", "--host", hostName(),
                                            "--time", resticTime(s.time), box.home})
                          .code,
                      0)
                << s.what;
        box.setDestination(box.repo);
        // The limit has to be set before the backup, as that run applies it.
        ASSERT_EQ(box.tmutil({"setretention", limit}).code, 0);
        Sandbox::Result r = box.tmutil({"startbackup", "--block"});
        ASSERT_EQ(r.code, 0) << r.err << box.log();

        const std::vector<std::string> times = box.snapshotTimes(box.repo, "brindlewick");
        for (const auto &s : seeds) {
            const std::string t = resticTime(s.time);
            // restic takes a space between date and time but prints a T there, so the seed's time
            // is rewritten before the search.
            const std::string asShown = t.substr(0, 10) + "T" + t.substr(11);
            const bool kept = std::find(times.begin(), times.end(), asShown) != times.end();
            EXPECT_EQ(kept, std::string(limit) == "3m" ? s.kept3m : s.keptUnlimited)
                << s.what << " with " << limit;
        }
        // Forgetting snapshots must leave the repository consistent, which restic's own check
        // confirms.
        EXPECT_EQ(box.restic(box.repo, {"check"}).code, 0);
        // The listing matches restic's own, from the stand-in's list.
        EXPECT_EQ(box.tmutil({"listbackups"}).out, expectedListing(box)) << limit;
    }
}

TEST(Retention, DeletedFileStaysInTheEarlierBackupAndTheLimitIsShown)
{
    Sandbox box;
    box.setDestination(box.repo);
    box.writeFile("Documents/draft.txt", "first thoughts\n");
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    ASSERT_EQ(::unlink((box.home + "/Documents/draft.txt").c_str()), 0);
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();

    // Oldest first, so index 0 is the backup made before the file was deleted and index 1 the one
    // after.
    const auto snapshots = ourSnapshots(box);
    ASSERT_EQ(snapshots.size(), 2u) << box.log();
    Sandbox::Result first = box.restic(box.repo, {"ls", snapshots[0].first});
    EXPECT_NE(first.out.find("/Documents/draft.txt"), std::string::npos) << first.out;
    Sandbox::Result second = box.restic(box.repo, {"ls", snapshots[1].first});
    EXPECT_EQ(second.out.find("/Documents/draft.txt"), std::string::npos) << second.out;
    // The second backup trusted the repository's unchanged configuration file.
    EXPECT_NE(box.log().find("its configuration file is the one seen before"), std::string::npos)
        << box.log();

    EXPECT_NE(box.tmutil({"destinationinfo", "-X"})
                  .out.find("<key>Retention</key>\n\t<string>unlimited</string>"),
              std::string::npos);
    ASSERT_EQ(box.tmutil({"setretention", "6m"}).code, 0);
    EXPECT_NE(box.tmutil({"destinationinfo", "-X"}).out.find("<string>6m</string>"),
              std::string::npos);
    EXPECT_NE(box.tmutil({"destinationinfo"}).out.find("then one a week for 6 months."),
              std::string::npos);
    // An unsupported period, an empty value and an unknown word are each refused with exit code 2,
    // and so is a missing argument.
    for (const char *bad : {"2y", "", "forever"})
        EXPECT_EQ(box.tmutil({"setretention", bad}).code, 2) << bad;
    EXPECT_EQ(box.tmutil({"setretention"}).code, 2);
}

TEST(Retention, ListingComesFromTheStandInsListAndFollowsChangesMadeBehindIt)
{
    Sandbox box;
    box.setDestination(box.repo);
    for (int i = 0; i < 3; ++i) {
        box.writeFile("Documents/n" + std::to_string(i) + ".txt", "note\n");
        ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    }
    // This needs restic, so it is worked out while PATH still leads to it.
    const std::string expected = expectedListing(box);
    ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), 3) << expected;

    // With no restic to run, the answer can only come from the stand-in's list.
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", (box.root + "/no-such-folder").c_str(), 1);
    // Both commands run before PATH is put back, and their results are checked only afterwards, so
    // a failed check can't leave the test process without its PATH.
    Sandbox::Result list = box.tmutil({"listbackups"});
    Sandbox::Result latest = box.tmutil({"latestbackup"});
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_EQ(list.out, expected);
    // The last line of the listing: the search starts before the final newline and finds the one
    // that ends the line above. With a single line rfind gives npos, and adding 1 wraps to 0, the
    // whole text.
    EXPECT_EQ(latest.out, expected.substr(expected.rfind('\n', expected.size() - 2) + 1));

    // A snapshot forgotten by hand, and one made by hand: the listing sees both.
    const auto snapshots = ourSnapshots(box);
    // Takes away the oldest of the three and then adds one dated 2020, so both the content and the
    // first line of the listing change.
    ASSERT_EQ(box.restic(box.repo, {"forget", snapshots[0].first}).code, 0);
    ASSERT_EQ(box.restic(box.repo, {"backup", "--tag", "brindlewick", "--host", hostName(),
                                    "--time", "2020-01-07 09:00:00", box.home})
                  .code,
              0);
    EXPECT_EQ(box.tmutil({"listbackups"}).out, expectedListing(box));
    // ... and so does the next backup, whose list then answers without restic again.
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    ::setenv("PATH", (box.root + "/no-such-folder").c_str(), 1);
    list = box.tmutil({"listbackups"});
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(list.out, expectedListing(box)) << list.err;
}

TEST(Retention, ThinningDecidesOnResticsListNotOnTheStandInsFile)
{
    Sandbox box;
    box.setDestination(box.repo);
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    // Someone else's snapshot, and one of the stand-in's that thinning may drop.
    for (const auto &[tag, time] : {std::pair{"someone-else", "2020-01-06 10:00:00"},
                                    {"brindlewick", "2020-01-07 10:00:00"},
                                    {"brindlewick", "2020-01-07 11:00:00"}})
        ASSERT_EQ(box.restic(box.repo, {"backup", "--tag", tag, "--host", hostName(), "--time",
                                        time, box.home + "/Documents"})
                      .code,
                  0);
    ASSERT_EQ(box.tmutil({"listbackups"}).code, 0); // the list now knows all of them

    // A damaged list that takes the other one's snapshot for an old one of the stand-in's.
    const tmutil::Paths paths = tmutil::Paths::fromEnvironment();
    // The sandbox changed this process's own environment, so the paths read from it here are the
    // ones the tmutil child uses.
    tmutil::BackupList list = tmutil::BackupList::read(paths);
    ASSERT_EQ(list.entries.size(), 1u);
    tmutil::DestinationBackups &e = list.entries.begin()->second;
    ASSERT_EQ(e.others.size(), 1u);
    // The foreign snapshot is put first, in the same week as the two tagged ones of 7 January.
    // Thinning that believed this file would see it as superseded and drop it.
    e.ours.insert(e.ours.begin(), {e.others[0], 1578304800}); // 2020-01-06 10:00 UTC
    e.others.clear();
    fs::writeAtomic(tmutil::backupListFile(paths), list.toXml());

    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    EXPECT_EQ(box.snapshotTimes(box.repo, "someone-else").size(), 1u) << box.log();
    const std::vector<std::string> ours = box.snapshotTimes(box.repo, "brindlewick");
    // Left are the 11:00 snapshot and the two real backups. The 10:00 one goes because 11:00 is
    // later on the same day.
    ASSERT_EQ(ours.size(), 3u) << box.log();
    EXPECT_EQ(ours[0], "2020-01-07T11:00:00");
}
