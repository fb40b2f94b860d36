#include "MakeRoom.h"
#include "Fs.h"
#include "Json.h"
#include "Plist.h"
#include "Process.h"
#include "Sandbox.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tmutil;
using namespace tmutil::test;

namespace {

// A small disk of its own: a tmpfs of `megabytes` MiB, unmounted at the end.
class SmallDisk
{
public:
    SmallDisk(const std::string &path, int megabytes) : path_(path)
    {
        ::mkdir(path.c_str(), 0700);
        const std::string options = "size=" + std::to_string(megabytes) + "m,mode=0700";
        mounted_ = ::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // A bigger disk in place, the files kept: a tmpfs can be resized while mounted.
    bool grow(int megabytes)
    {
        const std::string options = "size=" + std::to_string(megabytes) + "m,mode=0700";
        return ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT, options.c_str()) == 0;
    }
    int64_t free() const { return room::freeBytes(path_).value_or(-1); }

private:
    std::string path_;
    bool mounted_ = false;
};

std::string localTimeText(int64_t t)
{
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm;
    localtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::vector<room::Snapshot> snapshotsOf(const Sandbox &box, const std::string &repo,
                                        const std::string &host)
{
    return room::snapshotsOldestFirst(
        box.restic(repo, {"snapshots", "--json", "--no-lock", "--host", host}).out);
}

plist_t lastResult(const pl::Ptr &doc)
{
    return doc ? plist_dict_get_item(doc.get(), "LastResult") : nullptr;
}

// The disk cannot hold the new backup: the oldest backup of this machine goes, the one of
// another machine and the latest stay, and the backup is made. Either the growth of the last
// backups tells so before copying, or restic runs out of space.
void makesRoomAndBacksUp(int64_t lastGrowth, int64_t nextGrowth, bool knownBefore)
{
    Sandbox box;
    SmallDisk disk(box.root + "/disk", 40);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const std::string repo = box.root + "/disk/repo";
    box.setDestination(repo);
    ASSERT_EQ(box.tmutil({"setsnapshothost", "thishost"}).code, 0);

    const int64_t now = std::time(nullptr), tenDaysAgo = now - 10 * 86400;
    box.writeRandomFile("other.raw", 1'000'000);
    ASSERT_EQ(box.restic(repo, {"backup", "-q", "--host", "otherhost", "--tag", "brindlewick",
                                "--time", localTimeText(now - 20 * 86400), box.home})
                  .code,
              0);
    ::unlink((box.home + "/other.raw").c_str());
    box.writeRandomFile("Pictures/a.raw", 12'000'000);
    ASSERT_EQ(box.restic(repo, {"backup", "-q", "--host", "thishost", "--tag", "brindlewick",
                                "--time", localTimeText(tenDaysAgo), box.home})
                  .code,
              0);
    ::unlink((box.home + "/Pictures/a.raw").c_str());
    box.writeRandomFile("Pictures/b.raw", size_t(lastGrowth));
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    ::unlink((box.home + "/Pictures/b.raw").c_str());
    box.writeRandomFile("Pictures/c.raw", size_t(nextGrowth));
    ASSERT_LT(disk.free(), nextGrowth) << "the fixture must not fit as it is";

    Sandbox::Result r = box.tmutil({"startbackup", "--block"});
    EXPECT_EQ(r.code, 0) << r.err << box.log();
    const std::string log = box.log();
    EXPECT_EQ(log.find("the last backups needed up to about") != std::string::npos, knownBefore)
        << log;
    // restic either says the disk refused a write or, as restic 0.14 sometimes does after that
    // refusal, hangs silent until the stand-in's watch ends it: both are the same full disk.
    const bool ranOutOfSpace = log.find("no space left on device") != std::string::npos ||
                               log.find("the disk is full. Ending restic.") != std::string::npos;
    EXPECT_EQ(ranOutOfSpace, !knownBefore) << log;

    const std::vector<room::Snapshot> ours = snapshotsOf(box, repo, "thishost");
    ASSERT_FALSE(ours.empty());
    EXPECT_GT(ours.front().time, now - 86400) << "the oldest backup is still there";
    EXPECT_EQ(snapshotsOf(box, repo, "otherhost").size(), 1u);
    EXPECT_EQ(box.restic(repo, {"check"}).code, 0);

    pl::Ptr doc = box.status();
    plist_t last = lastResult(doc);
    ASSERT_TRUE(last);
    EXPECT_EQ(pl::getInt(last, "ExitStatus", -1), 0);
    plist_t deleted = plist_dict_get_item(last, "DeletedToMakeRoom");
    ASSERT_TRUE(deleted) << box.log();
    EXPECT_EQ(pl::getInt(deleted, "Count"), 1);
    for (const char *key : {"FirstDate", "LastDate"}) {
        plist_t date = plist_dict_get_item(deleted, key);
        ASSERT_TRUE(date && plist_get_node_type(date) == PLIST_DATE) << key;
    }

    // The next backup's result says nothing of it any more: the app tells it once. The
    // retention keeps the day's backups, so the disk is made bigger for the next one to fit.
    ASSERT_TRUE(disk.grow(120));
    const size_t logBefore = box.log().size();
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    doc = box.status();
    EXPECT_EQ(plist_dict_get_item(lastResult(doc), "DeletedToMakeRoom"), nullptr)
        << box.log().substr(logBefore);
}

// `startbackup --block` with the fixture restic-full-disk in restic's place, acting as `mode`
// says.
Sandbox::Result backUpWithFullDiskFixture(const Sandbox &box, const std::string &mode)
{
    const std::string real = proc::findInPath("restic");
    const std::string bin = box.root + "/fixture-bin";
    fs::ensureDir(bin);
    if (::symlink(TMUTIL_FIXTURES_DIR "/restic-full-disk", (bin + "/restic").c_str()) != 0)
        return {};
    const std::string oldPath = std::getenv("PATH");
    ::setenv("REAL_RESTIC", real.c_str(), 1);
    ::setenv("FULL_DISK_MODE", mode.c_str(), 1);
    ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    // Without the worker's watch the stuck restic runs until the no-progress limit (10 min).
    Sandbox::Result run = box.tmutil({"startbackup", "--block"}, "", 240'000);
    ::setenv("PATH", oldPath.c_str(), 1);
    ::unsetenv("FULL_DISK_MODE");
    ::unsetenv("REAL_RESTIC");
    return run;
}

// A 30 MB disk whose repository holds one backup of a file of `first` bytes, with a new file
// of `second` bytes waiting for the next backup.
struct OneBackupOnASmallDisk
{
    Sandbox box;
    SmallDisk disk{box.root + "/disk", 30};
    std::string repo = box.root + "/disk/repo";
    int64_t freeBefore = 0;

    bool backUpThenAdd(size_t first, size_t second)
    {
        box.setDestination(repo);
        box.writeRandomFile("Pictures/a.raw", first);
        const int code = box.tmutil({"startbackup", "--block"}).code;
        EXPECT_EQ(code, 0) << box.log();
        box.writeRandomFile("Pictures/b.raw", second);
        freeBefore = disk.free();
        return code == 0;
    }
};

} // namespace

// Each case is a test of its own: each makes three backups on a small disk.
TEST(MakeRoom, DeletesTheOldestWhenResticRunsOutOfSpace)
{
    makesRoomAndBacksUp(12'000'000, 20'000'000, false); // more than the last backups grew
}

TEST(MakeRoom, DeletesTheOldestWhenTheLastGrowthDoesNotFit)
{
    makesRoomAndBacksUp(15'000'000, 16'000'000, true);
}

// Even with only the latest backup left the new one does not fit: a plain line, and the disk
// keeps at least the space it had.
TEST(MakeRoom, TooSmallEvenThenFailsPlainlyAndKeepsTheSpace)
{
    OneBackupOnASmallDisk fixture;
    if (!fixture.disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    ASSERT_TRUE(fixture.backUpThenAdd(8'000'000, 40'000'000));
    Sandbox &box = fixture.box;
    const std::string &repo = fixture.repo;
    const int64_t freeBefore = fixture.freeBefore;
    SmallDisk &disk = fixture.disk;

    // restic 0.14 can hang once the disk refused its last pack (seen on loaded machines): the
    // worker ends it after its quiet spell, well within this bound.
    Sandbox::Result r = box.tmutil({"startbackup", "--block"}, "", 240'000);
    EXPECT_EQ(r.code, 1) << box.log();
    EXPECT_GE(disk.free(), freeBefore);
    EXPECT_EQ(box.snapshotTimes(repo).size(), 1u);
    EXPECT_EQ(box.restic(repo, {"check"}).code, 0);

    pl::Ptr doc = box.status();
    const std::string message = pl::getString(lastResult(doc), "Message");
    EXPECT_EQ(message.rfind("The backup disk is full: ", 0), 0u) << message;
    EXPECT_NE(message.find(" free, about "), std::string::npos) << message;
    for (const char *internal : {"tmp", "restic", repo.c_str(), "data/"})
        EXPECT_EQ(message.find(internal), std::string::npos) << message;
    EXPECT_EQ(plist_dict_get_item(lastResult(doc), "DeletedToMakeRoom"), nullptr);
}

// restic 0.14 can hang silent once the full disk refused its last writes, or retry a refused
// write for minutes: either way the backup ends as one that does not fit, the attempt's files
// and restic's lock gone. A restic that writes slowly to the nearly full disk is left to finish.
class StuckOnFullDisk : public testing::TestWithParam<const char *>
{
};

TEST_P(StuckOnFullDisk, EndsAsADiskFullUnlessResticIsWriting)
{
    const std::string mode = GetParam();
    OneBackupOnASmallDisk fixture;
    if (!fixture.disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    ASSERT_TRUE(fixture.backUpThenAdd(2'000'000, 1'000'000));
    Sandbox &box = fixture.box;
    const std::string &repo = fixture.repo;
    const int64_t freeBefore = fixture.freeBefore;
    SmallDisk &disk = fixture.disk;

    Sandbox::Result r = backUpWithFullDiskFixture(box, mode);
    pl::Ptr doc = box.status();
    const std::string message = pl::getString(lastResult(doc), "Message");
    if (mode == "slow") {
        EXPECT_EQ(r.code, 0) << box.log();
        EXPECT_EQ(box.snapshotTimes(repo).size(), 2u);
        return;
    }
    EXPECT_EQ(r.code, 1) << box.log();
    EXPECT_EQ(message.rfind("The backup disk is full: ", 0), 0u) << message << box.log();
    EXPECT_EQ(pl::getString(lastResult(doc), "Reason"), "DiskFull");
    EXPECT_GE(disk.free(), freeBefore) << "what the attempt wrote is gone";
    EXPECT_TRUE(fs::isEmptyDirectory(repo + "/locks")) << "no lock blocks the next backup";
    EXPECT_EQ(box.snapshotTimes(repo).size(), 1u);
    EXPECT_EQ(box.restic(repo, {"check"}).code, 0);
}

INSTANTIATE_TEST_SUITE_P(MakeRoom, StuckOnFullDisk, testing::Values("hang", "retry", "slow"));
