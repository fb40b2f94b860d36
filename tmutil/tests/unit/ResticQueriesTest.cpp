/*
 * Tests two readers of restic's JSON: repositoryIdFrom, which takes the ID out of a repository's
 * config, and listsSnapshot, which looks for a full or shortened ID in a snapshot listing.
 */
#include "ResticQueries.h"

#include <gtest/gtest.h>

using namespace tmutil;

TEST(ResticQueries, ReadsTheRepositoryId)
{
    const std::string id = "60ac14735315d644f1ffd23625a4af57b3695acbe735a1d1985e7f42e6da7e82";
    EXPECT_EQ(repositoryIdFrom("{\n  \"version\": 2,\n  \"id\": \"" + id +
                               "\",\n  \"chunker_polynomial\": \"34e6af221c699f\"\n}\n"),
              id);
    // Valid JSON is not enough: the ID must be a string, of full length and made of hex digits,
    // which rules out the path in the last case.
    for (const char *bad :
         {"", "{}", R"({"id":"60ac"})", R"({"id":7})", "[]", "not json",
          R"({"id":"../../../../etc/passwd/xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"})"})
        EXPECT_FALSE(repositoryIdFrom(bad)) << bad;
}

TEST(ResticQueries, FindsTheSnapshotInTheListing)
{
    const std::string listing =
        R"([{"time":"2026-12-18T20:05:24.8Z","id":"a9b7d618dbaa632cb5b2328a3f05ac71ff553a1671ce93b3e60097f47bbb21e2","short_id":"a9b7d618"}])";
    EXPECT_TRUE(listsSnapshot(listing, "a9b7d618"));
    EXPECT_TRUE(
        listsSnapshot(listing, "a9b7d618dbaa632cb5b2328a3f05ac71ff553a1671ce93b3e60097f47bbb21e2"));
    // Differs from the listed ID only in its eighth digit.
    EXPECT_FALSE(listsSnapshot(listing, "a9b7d619"));
    EXPECT_FALSE(listsSnapshot(listing, ""));   // restic's summary without an ID
    EXPECT_FALSE(listsSnapshot(listing, "a9")); // too short to name one snapshot
    EXPECT_FALSE(listsSnapshot("[]", "a9b7d618"));
    // Valid JSON but no array, so it lists nothing.
    EXPECT_FALSE(listsSnapshot("null", "a9b7d618"));
}
