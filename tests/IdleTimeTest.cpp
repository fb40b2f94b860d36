#include "app/HWAppDelegate.h"
#include "tests/support/TestPlatform.h"

#include <gtest/gtest.h>

namespace {

TEST(IdleTime, CountsUnitsOfTwoToTheThirtiethNanoseconds)
{
    const std::vector<std::pair<std::optional<qint64>, qint64>> cases = {
        {std::nullopt, -1},
        {0, 0},
        {1'073'741'823, 0},
        {1'073'741'824, 1},
        {644'245'094'400, 600},
        {600'000'000'000, 558}, // ten real minutes read as nine idle minutes
    };
    TestPlatform test;
    HWAppDelegate controller(test.platform());
    for (const auto &[nanoseconds, expected] : cases) {
        test.idleSource.nanoseconds = nanoseconds;
        EXPECT_EQ(controller.getIdleTime(), expected) << nanoseconds.value_or(-1);
    }
}

} // namespace
