/*
 * Checks that idleTimeSeconds() divides nanoseconds by 2^30 and rounds down, with -1 for a source
 * that has no answer.
 */
#include "scheduler/IdleTime.h"
#include "tests/support/Recorders.h"

#include <gtest/gtest.h>

namespace {

TEST(IdleTime, CountsUnitsOfTwoToTheThirtiethNanoseconds)
{
    // The last row: 600,000,000,000 / 1,073,741,824 is about 558.8, hence 558.
    const std::vector<std::pair<std::optional<qint64>, qint64>> cases = {
        {std::nullopt, -1},
        {0, 0},
        {1'073'741'823, 0},
        {1'073'741'824, 1},
        {644'245'094'400, 600},
        {600'000'000'000, 558}, // ten real minutes read as nine idle minutes
    };
    FixedIdleSource source;
    for (const auto &[nanoseconds, expected] : cases) {
        source.nanoseconds = nanoseconds;
        EXPECT_EQ(idleTimeSeconds(source), expected) << nanoseconds.value_or(-1);
    }
}

} // namespace
