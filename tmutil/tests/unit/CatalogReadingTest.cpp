#include "CatalogReading.h"

#include <clocale>
#include <gtest/gtest.h>

using namespace tmutil::catalog;

TEST(CatalogReading, ReadsResticTimesInAnyZone)
{
    struct Case
    {
        const char *text;
        std::optional<int64_t> seconds;
    } cases[] = {
        {"2026-12-19T15:01:02.123456789Z", 1797692462}, {"2026-12-19T16:01:02.5+01:00", 1797692462},
        {"2026-12-19T10:31:02-04:30", 1797692462},      {"2026-12-19 15:01:02", std::nullopt},
        {"2026-13-19T15:01:02Z", std::nullopt},         {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(resticTimeSeconds(c.text), c.seconds) << c.text;
}

TEST(CatalogReading, ReadsFindLinesAndSkipsWhatIsNotOne)
{
    auto f =
        parseFoundLine("-rw-r--r--     0     0      4 2026-12-19 05:05:59 /home/me/we ird/a b");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->modeLetter, '-');
    EXPECT_EQ(f->size, 4);
    EXPECT_EQ(f->mtime, "2026-12-19 05:05:59");
    EXPECT_EQ(f->path, "/home/me/we ird/a b");
    for (const char *bad :
         {"", "Found matching entries in snapshot 618b1701 from 2026-12-19 05:05:59",
          "drwxr-xr-x 0 0 x 2026-12-19 05:05:59 /a", "-rw-r--r--  0  0  4 2026-12-19"})
        EXPECT_FALSE(parseFoundLine(bad)) << bad;
    EXPECT_EQ(
        foundHeaderSnapshot("Found matching entries in snapshot 618b1701 from 2026-12-19 05:05:59"),
        "618b1701");
    EXPECT_FALSE(foundHeaderSnapshot("-rw-r--r-- ..."));
}

TEST(CatalogReading, MatchesPartsOfNamesWithoutCase)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    EXPECT_TRUE(nameHolds("Letter.ODT", "letter"));
    EXPECT_TRUE(nameHolds("Über.txt", "über"));
    EXPECT_TRUE(nameHolds("a*b", "*"));
    EXPECT_FALSE(nameHolds("todo.txt", "note"));
    EXPECT_EQ(containsPattern("a*b[1]"), "*a\\*b\\[1\\]*");
    EXPECT_EQ(escapedField("a\tb\nc\\"), "a\\tb\\nc\\\\");
}
