#include "Fs.h"
#include "Plist.h"
#include "Process.h"
#include "Sandbox.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tmutil;
using namespace tmutil::test;

namespace {

// A removable disk: an ext4 image of its own, mounted through a loop device and unmounted
// ("unplugged") and mounted again at will.
class LoopDisk
{
public:
    LoopDisk(const std::string &image, const std::string &folder) : image_(image), folder_(folder)
    {
        ::mkdir(folder.c_str(), 0700);
        const std::string mkfs = proc::findInPath("mkfs.ext4").empty()
                                     ? std::string("/sbin/mkfs.ext4")
                                     : proc::findInPath("mkfs.ext4");
        proc::Result made = proc::run({"/usr/bin/truncate", "-s", "24M", image}, "", 10000);
        if (made.exitCode == 0)
            made = proc::run({mkfs, "-q", "-F", "-L", "BackupDisk", image}, "", 30000);
        ready_ = made.exitCode == 0 && plugIn();
    }
    ~LoopDisk()
    {
        if (mounted_)
            unplug();
    }
    bool ready() const { return ready_; }
    bool plugIn()
    {
        mounted_ =
            proc::run({"/bin/mount", "-o", "loop", image_, folder_}, "", 30000).exitCode == 0;
        return mounted_;
    }
    bool unplug()
    {
        const bool done = proc::run({"/bin/umount", folder_}, "", 30000).exitCode == 0;
        mounted_ = mounted_ && !done;
        return done;
    }

private:
    std::string image_, folder_;
    bool ready_ = false, mounted_ = false;
};

bool isAway(const pl::Ptr &doc)
{
    return doc && pl::getBool(doc.get(), "DestinationAway");
}

} // namespace

// An unplugged disk is waited for, not failed: the start is refused as "away", nothing lands
// in the empty mount point, and once the disk is back the backup runs.
TEST(DiskAway, AnUnpluggedDiskIsWaitedForAndBackedUpToWhenBack)
{
    Sandbox box;
    const std::string mountPoint = box.root + "/BackupDisk";
    LoopDisk disk(box.root + "/disk.img", mountPoint);
    if (!disk.ready())
        GTEST_SKIP() << "mounting a loop image needs root, mkfs.ext4 and a loop device";
    const std::string repo = mountPoint + "/brindlewick";
    box.setDestination(repo);
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    EXPECT_FALSE(isAway(box.status()));

    ASSERT_TRUE(disk.unplug());
    pl::Ptr doc = box.status();
    ASSERT_TRUE(isAway(doc));
    EXPECT_EQ(pl::getString(doc.get(), "DestinationAwayName"), "brindlewick");
    EXPECT_FALSE(pl::getString(doc.get(), "DestinationAwayID").empty());

    for (const std::vector<std::string> &start :
         {std::vector<std::string>{"startbackup", "--block"}, {"startbackup"}}) {
        Sandbox::Result r = box.tmutil(start);
        EXPECT_EQ(r.code, 4) << r.out << r.err;
        EXPECT_NE(r.out.find("not connected"), std::string::npos) << r.out;
    }
    EXPECT_TRUE(fs::isEmptyDirectory(mountPoint)) << "a backup landed beside the disk";
    doc = box.status();
    plist_t last = plist_dict_get_item(doc.get(), "LastResult");
    ASSERT_TRUE(last);
    EXPECT_EQ(pl::getInt(last, "ExitStatus"), 4);
    EXPECT_EQ(pl::getString(last, "Reason"), "DiskAway");
    EXPECT_TRUE(plist_dict_get_item(last, "LastSuccessDate"));
    EXPECT_EQ(Sandbox::runningOf(doc.get()), 0);

    ASSERT_TRUE(disk.plugIn());
    EXPECT_FALSE(isAway(box.status()));
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    doc = box.status();
    EXPECT_EQ(pl::getInt(plist_dict_get_item(doc.get(), "LastResult"), "ExitStatus", -1), 0);
    EXPECT_FALSE(box.snapshotTimes(repo).empty());
}
