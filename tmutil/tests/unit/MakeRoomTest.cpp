#include "MakeRoom.h"

#include <gtest/gtest.h>

using namespace tmutil::room;

TEST(MakeRoom, ReadsResticsTimesInAnyZone)
{
    const std::pair<const char *, std::optional<int64_t>> cases[] = {
        {"2024-05-01T14:03:07Z", 1714572187},
        {"2024-05-01T14:03:07.123456789Z", 1714572187},
        {"2024-05-01T16:03:07.5+02:00", 1714572187},
        {"2024-05-01T09:03:07-05:00", 1714572187},
        {"2024-05-01", std::nullopt},
        {"yesterday", std::nullopt},
        {"2024-05-01T14:03:07 Berlin", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(resticTime(text), expected) << text;
}

// The IDs go on restic's command line: only full hex IDs are taken, oldest first by time
// (not by the listing's order or the zone the time is written in).
TEST(MakeRoom, ListsDeletableSnapshotsOldestFirst)
{
    const std::string a(64, 'a'), b(64, 'b'), c(64, 'c');
    const std::string listing = R"([{"id":")" + a + R"(","time":"2024-05-02T10:00:00+02:00"},)" +
                                R"({"id":")" + b + R"(","time":"2024-05-02T07:00:00Z"},)" +
                                R"({"id":"--keep-last=0","time":"2024-01-01T00:00:00Z"},)" +
                                R"({"id":"c0ffee","time":"2024-01-01T00:00:00Z"},)" + R"({"id":")" +
                                c + R"(","time":"not a time"}])";
    const std::vector<Snapshot> out = snapshotsOldestFirst(listing);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].id, b); // 07:00 UTC
    EXPECT_EQ(out[1].id, a); // 08:00 UTC
    EXPECT_TRUE(snapshotsOldestFirst("not json").empty());
}

TEST(MakeRoom, EstimatesFromTheLargestRecentGrowth)
{
    GrowthRecord r;
    EXPECT_EQ(r.estimate("d"), 0);
    for (int64_t size : {50'000'000, 1'000, 2'000, 3'000, 4'000})
        r.add("d", size);
    EXPECT_EQ(r.estimate("d"), 55'000'000);
    r.add("d", 5'000); // the 50 MB backup is no longer among the last five
    EXPECT_EQ(r.estimate("d"), 5'000 + (1 << 20));
    EXPECT_EQ(r.estimate("other"), 0);
    EXPECT_EQ(sizeText(12'345'678), "12 MB");
    EXPECT_EQ(sizeText(1'500'000'000), "1.5 GB");
    EXPECT_EQ(sizeText(512), "512 bytes");
}
