#include "FullDiskWatch.h"
#include "TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tmutil::room;
using tmutil::test::TempDir;

namespace {

constexpr int64_t kMiB = int64_t(1) << 20;

// One look a second for a minute of virtual time: the first second at which restic is taken
// as stuck, or -1.
struct Scenario
{
    const char *what;
    std::function<std::optional<int64_t>(int)> free;
    std::function<uint64_t(int)> activity;
    std::function<bool(int)> progress;
    int firstStuck;
    std::function<bool(int)> everythingRead = [](int) { return true; };
};

int firstStuck(const Scenario &s)
{
    FullDiskWatch watch;
    const auto t0 = FullDiskWatch::Clock::time_point{} + std::chrono::hours(1);
    watch.start(t0);
    for (int t = 1; t <= 60; ++t) {
        const auto now = t0 + std::chrono::seconds(t);
        watch.noteEverythingRead(s.everythingRead(t));
        if (s.progress(t))
            watch.noteProgress(now);
        if (watch.stuck(now, s.free(t), [&] { return s.activity(t); }))
            return t;
    }
    return -1;
}

} // namespace

TEST(FullDiskWatch, TakesResticAsStuckOnlyWhenNothingMovesOnANearlyFullDisk)
{
    auto nearlyFull = [](int) -> std::optional<int64_t> { return 6 * kMiB; };
    auto still = [](int) -> uint64_t { return 42; };
    auto never = [](int) { return false; };
    const Scenario cases[] = {
        // The first look only learns what is there: the quiet spell counts from it.
        {"hung", nearlyFull, still, never, 21},
        {"writing", nearlyFull, [](int t) -> uint64_t { return uint64_t(t); }, never, -1},
        {"writing, then hung", nearlyFull,
         [](int t) -> uint64_t { return uint64_t(std::min(t, 30)); }, never, 50},
        {"progress now and then", nearlyFull, still, [](int t) { return t % 15 == 0; }, -1},
        {"progress, then none", nearlyFull, still, [](int t) { return t == 10; }, 30},
        {"room enough", [](int) -> std::optional<int64_t> { return 32 * kMiB; }, still, never, -1},
        {"disk filled up later",
         [](int t) -> std::optional<int64_t> { return t < 25 ? 200 * kMiB : 4 * kMiB; }, still,
         never, 45},
        // restic reads its index before it says anything, and reads files for a while.
        {"still reading", nearlyFull, still, never, -1, [](int) { return false; }},
        {"read everything later", nearlyFull, still, never, 50, [](int t) { return t >= 30; }},
        {"free space unknown", [](int) -> std::optional<int64_t> { return std::nullopt; }, still,
         never, -1},
        // Where space is not reserved ahead of a write, shrinking free space is restic writing.
        {"free space shrinking", [](int t) -> std::optional<int64_t> { return 30 * kMiB - t; },
         still, never, -1},
    };
    for (const Scenario &s : cases)
        EXPECT_EQ(firstStuck(s), s.firstStuck) << s.what;
}

TEST(FullDiskWatch, WriteActivityMovesWithRestic)
{
    TempDir repo;
    for (const char *folder : {"/data", "/data/ab", "/index", "/snapshots", "/locks"})
        ::mkdir((repo.path + folder).c_str(), 0700);
    const std::string tmp = repo.path + "/data/ab/ab12-tmp-123";
    auto write = [](const std::string &path, const std::string &text) {
        std::ofstream(path, std::ios::app) << text;
    };
    const uint64_t empty = writeActivity(repo.path);
    EXPECT_EQ(writeActivity(repo.path), empty) << "nothing written, nothing moved";
    write(tmp, "pack");
    const uint64_t started = writeActivity(repo.path);
    EXPECT_NE(started, empty);
    write(tmp, " and more");
    const uint64_t grown = writeActivity(repo.path);
    EXPECT_NE(grown, started);
    ASSERT_EQ(::rename(tmp.c_str(), (repo.path + "/data/ab/ab12").c_str()), 0);
    const uint64_t renamed = writeActivity(repo.path);
    EXPECT_NE(renamed, grown);
    write(repo.path + "/index/cd34", "index");
    EXPECT_NE(writeActivity(repo.path), renamed);
    // restic renews its lock even while it hangs: that is no sign of writing.
    const uint64_t before = writeActivity(repo.path);
    write(repo.path + "/locks/ef56", "lock");
    EXPECT_EQ(writeActivity(repo.path), before);
}
