// Which backups the retention keeps, and the stand-in's own list of them.
#include "Retention.h"
#include "BackupList.h"

#include <ctime>
#include <gtest/gtest.h>

using tmutil::KeptSnapshot;
using tmutil::RetentionLimit;

namespace {

// Seconds since 1970 of a local date and time.
int64_t local(int year, int month, int day, int hour, int minute = 0)
{
    // tm counts years from 1900 and months from 0, so June 2024 goes in as 124 and 5. The negative
    // tm_isdst lets mktime work out whether summer time applied on that date; a fixed 0 would
    // shift summer dates by an hour in zones that have it.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

} // namespace

// All cases go to snapshotsToDrop in one list, because whether a backup stays depends on its newer
// neighbours: on 10 June the one of 12:00 stays and so pushes out the one of 11:00. Adding or
// moving a case can therefore change what is expected of others.
TEST(Retention, KeepsTheLastDayThenDailyThenWeeklyUpToTheLimit)
{
    const int64_t now = local(2024, 6, 12, 15); // a Wednesday afternoon
    struct Case
    {
        const char *name;
        int64_t time;
        // The two differ only for the cases older than 12 March, three months before now.
        bool keptUnlimited, kept3m;
    };
    const std::vector<Case> cases = {
        {"now", now, true, true},
        {"a minute ago", now - 60, true, true},
        {"same hour, earlier", local(2024, 6, 12, 15) - 30 * 60, true, true},
        {"23 hours ago", now - 23 * 3600, true, true},
        // 27 h ago, but its day (11 June) has a newer one: the one of 23 hours ago.
        {"yesterday at noon", local(2024, 6, 11, 12), false, false},
        {"two days ago at noon, the day's last", local(2024, 6, 10, 12), true, true},
        {"two days ago at 11:00", local(2024, 6, 10, 11), false, false},
        {"20 days ago, the day's last", local(2024, 5, 23, 18), true, true},
        {"20 days ago, earlier", local(2024, 5, 23, 9), false, false},
        // Beyond a month: the newest of each ISO week (the week of Monday 1 April).
        {"Thursday 4 April", local(2024, 4, 4, 10), true, true},
        {"Monday 1 April", local(2024, 4, 1, 10), false, false},
        // Older than three months (12 March).
        {"Friday 1 March", local(2024, 3, 1, 10), true, false},
        {"two years ago", local(2022, 6, 1, 10), true, false},
    };
    std::vector<KeptSnapshot> snapshots;
    // The case's index serves as its snapshot ID, so that a dropped ID leads back to its case.
    for (size_t i = 0; i < cases.size(); ++i)
        snapshots.push_back({std::to_string(i), cases[i].time});
    // Limit 0 stands for unlimited: the backup of two years ago stays under it, but goes under a
    // limit of 3 months.
    for (const auto &[limit, three] :
         {std::pair{RetentionLimit{0}, false}, {RetentionLimit{3}, true}}) {
        const std::vector<std::string> dropped = tmutil::snapshotsToDrop(snapshots, now, limit);
        for (size_t i = 0; i < cases.size(); ++i) {
            // The function returns only what has to go, so a case was kept when its index is
            // missing from that list.
            const bool kept =
                std::find(dropped.begin(), dropped.end(), std::to_string(i)) == dropped.end();
            EXPECT_EQ(kept, three ? cases[i].kept3m : cases[i].keptUnlimited)
                << cases[i].name << " with limit " << limit.text();
        }
    }
}

TEST(Retention, NeverDropsTheNewestNorAnythingWhenAllIsRecent)
{
    const int64_t now = local(2024, 6, 12, 15);
    // A user back after a year away, with a three-month limit: the old newest backup stays
    // until a new one exists.
    EXPECT_TRUE(
        tmutil::snapshotsToDrop({{"old", local(2023, 5, 1, 10)}}, now, RetentionLimit{3}).empty());
    // The oldest of the 96 has i = 95, which is 1425 minutes or 23 h 45 min before now. All are
    // thus within the last day, where several backups of the same day may stay.
    std::vector<KeptSnapshot> everyFifteenMinutes;
    for (int i = 0; i < 96; ++i)
        everyFifteenMinutes.push_back({std::to_string(i), now - i * 15 * 60});
    EXPECT_TRUE(tmutil::snapshotsToDrop(everyFifteenMinutes, now, RetentionLimit{}).empty());
    // Oldest first, so that the log reads in order.
    const std::vector<std::string> dropped = tmutil::snapshotsToDrop(
        {{"a", local(2020, 1, 6, 10)}, {"b", local(2020, 1, 6, 11)}, {"c", local(2020, 1, 7, 9)}},
        now, RetentionLimit{});
    // All three backups fall in the ISO week of Monday 6 January 2020, so only its newest stays:
    // c, from the Tuesday.
    EXPECT_EQ(dropped, (std::vector<std::string>{"a", "b"}));
}

TEST(Retention, LimitTextsAndWhenThinningIsDue)
{
    // The text a limit was parsed from must come back unchanged from text().
    for (const char *text : {"unlimited", "1y", "6m", "3m"})
        EXPECT_EQ(RetentionLimit::parse(text)->text(), text);
    // Only exact texts pass: a year is 1y and not 12m, case counts, and a trailing space is not
    // trimmed.
    for (const char *bad : {"", "12m", "1Y", "2y", "forever", "3m "})
        EXPECT_FALSE(RetentionLimit::parse(bad)) << bad;

    // The arguments are the number of backups waiting to be thinned, the time of the last thinning
    // (0 for never) and the present time. With none waiting nothing is due, even if no thinning
    // ever ran; a large number is due even a minute after the last one.
    const int64_t now = 1'700'000'000;
    EXPECT_FALSE(tmutil::thinningDue(0, 0, now));
    EXPECT_TRUE(tmutil::thinningDue(1, 0, now));               // never thinned
    EXPECT_FALSE(tmutil::thinningDue(1, now - 3600, now));     // an hour ago
    EXPECT_TRUE(tmutil::thinningDue(1, now - 24 * 3600, now)); // a day ago
    EXPECT_TRUE(tmutil::thinningDue(1, now + 3600, now));      // the clock went back
    EXPECT_TRUE(tmutil::thinningDue(100, now - 60, now));      // many waiting
}

TEST(BackupList, ReadsResticListingsAndRoundTrips)
{
    const std::string a(64, 'a'), b(64, 'b'), c(64, 'c');
    // Four snapshots, newest first: b and a carry both the tag and the host asked for, c comes
    // from another host, and d has no tags at all. Only a and b may count as ours.
    const std::string json =
        "[{\"time\":\"2024-05-01T14:03:07.123456789+02:00\",\"hostname\":\"box\",\"tags\":"
        "[\"brindlewick\"],\"id\":\"" +
        b +
        "\"},{\"time\":\"2024-05-01T10:00:00Z\",\"hostname\":\"box\",\"tags\":"
        "[\"brindlewick\"],\"id\":\"" +
        a +
        "\"},{\"time\":\"2024-05-01T10:00:00Z\",\"hostname\":\"other\",\"tags\":"
        "[\"brindlewick\"],\"id\":\"" +
        c + "\"},{\"time\":\"2024-05-01T10:00:00Z\",\"hostname\":\"box\",\"id\":\"" +
        std::string(64, 'd') + "\"}]";
    auto listing = tmutil::readSnapshotListing(json, "brindlewick", "box");
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->ours.size(), 2u);
    EXPECT_EQ(listing->ours[0].id, a);            // oldest first
    // 14:03:07 at +02:00 is 12:03:07 UTC; the fraction of a second is cut off.
    EXPECT_EQ(listing->ours[1].time, 1714564987); // 12:03:07 UTC
    // Snapshots that fail on host or tag are reported apart instead of being lost.
    EXPECT_EQ(listing->others, (std::vector<std::string>{c, std::string(64, 'd')}));
    // An unreadable listing gives no value, which a caller can tell from a listing without
    // snapshots.
    for (const char *bad : {"", "{}", "[1,2", "null"})
        EXPECT_FALSE(tmutil::readSnapshotListing(bad, "brindlewick", "box")) << bad;

    tmutil::BackupList list;
    tmutil::DestinationBackups &e = list.entries["D1"];
    e.repositoryId = std::string(64, 'e');
    // The explicit length 4 is needed, as the string would otherwise end at its leading zero byte.
    // The bytes 00, ff, 'o' (6f) and 'k' (6b) become 00ff6f6b.
    e.configWitness = tmutil::hexOf(std::string("\x00\xffok", 4));
    e.ours = listing->ours;
    e.others = listing->others;
    e.listed = true;
    e.lastThinning = 42;
    // Written to XML and read back, with the entry held by value, since the list it came from is a
    // temporary.
    const tmutil::DestinationBackups back = tmutil::BackupList::fromBytes(list.toXml()).entry("D1");
    EXPECT_EQ(back.configWitness, "00ff6f6b");
    EXPECT_EQ(back.ours.size(), 2u);
    EXPECT_EQ(back.ours[1].id, b);
    EXPECT_EQ(back.allIds(), e.allIds());
    EXPECT_TRUE(back.listed);
    EXPECT_EQ(back.lastThinning, 42);
    // XML that breaks off gives an empty list and no exception.
    EXPECT_TRUE(tmutil::BackupList::fromBytes("<plist><dict>").entries.empty());
}

TEST(BackupList, ReadsTimesAndIdLists)
{
    EXPECT_EQ(tmutil::resticTime("1970-01-01T01:00:00+01:00"), 0);
    EXPECT_EQ(tmutil::resticTime("1970-01-01T00:00:01.5Z"), 1);
    // Half an hour behind UTC, so midnight there is 00:30 UTC, or 1800 seconds.
    EXPECT_EQ(tmutil::resticTime("1970-01-01T00:00:00-00:30"), 1800);
    // A time without a zone, or with an incomplete one, is refused, as it names no definite
    // moment.
    for (const char *bad : {"", "1970-01-01", "1970-01-01T00:00:00", "1970-01-01T00:00:00+1"})
        EXPECT_FALSE(tmutil::resticTime(bad)) << bad;

    const std::string a(64, 'a'), b(64, 'b');
    EXPECT_EQ(tmutil::listedIds(a + "\n" + b + "\n"), (std::set<std::string>{a, b}));
    // No output is a valid list of nothing, whereas a single line that is no ID, as below, voids
    // the whole result instead of being skipped.
    EXPECT_EQ(tmutil::listedIds(""), std::set<std::string>{});
    EXPECT_FALSE(tmutil::listedIds(a + "\nrestic: something else\n"));
}
