// tmutil browse serves the backups through restic's FUSE mount; tmutil restore copies out of
// it with restic. Real restic, a real mount.
#include "Sandbox.h"

#include "../support/Wait.h"

#include "BrowseFolder.h"
#include "Fs.h"

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

using namespace std::chrono_literals;
using tmutil::test::Sandbox;
using tmutil::test::waitUntil;

namespace {

// A child that watches `folder` for changes, as a file manager showing it does, and holds
// nothing open there; it runs until it is killed.
pid_t watchFolder(const std::string &folder)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        const int watcher = ::inotify_init1(IN_CLOEXEC);
        const char said = ::inotify_add_watch(watcher, folder.c_str(), IN_ALL_EVENTS) >= 0;
        (void)!::write(ready[1], &said, 1);
        for (;;)
            ::pause();
    }
    char said = 0;
    (void)!::read(ready[0], &said, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    if (pid > 0 && !said) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

bool mounted(const std::string &folder)
{
    std::string table = tmutil::fs::readFile("/proc/self/mountinfo", 1 << 22).value_or("");
    return table.find(" " + folder + " ") != std::string::npos;
}

std::string trimmed(std::string s)
{
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

// True while a process still runs restic on this sandbox's repositories.
bool resticRunsFor(const Sandbox &box)
{
    bool found = false;
    DIR *proc = ::opendir("/proc");
    while (dirent *e = proc ? ::readdir(proc) : nullptr) {
        std::string cmd =
            tmutil::fs::readFile(std::string("/proc/") + e->d_name + "/cmdline", 65536)
                .value_or("");
        if (cmd.find("restic") != std::string::npos && cmd.find(box.root) != std::string::npos)
            found = true;
    }
    if (proc)
        ::closedir(proc);
    return found;
}

// Stops the browse server a failing test leaves behind.
struct BrowseGuard
{
    const Sandbox &box;
    ~BrowseGuard() { box.tmutil({"browse", "--stop", "--force"}); }
};

class Browse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            GTEST_SKIP() << "no usable /dev/fuse";
    }
};

} // namespace

TEST_F(Browse, ShowsTheBackupsAndRestoresFromThem)
{
    Sandbox box;
    box.writeRandomFile("Pictures/cat.raw", 300000);
    std::string cat = box.home + "/Pictures/cat.raw";
    ASSERT_EQ(::chmod(cat.c_str(), 0640), 0);
    utimbuf when{1500000000, 1500000000};
    ASSERT_EQ(::utime(cat.c_str(), &when), 0);
    box.setDestination(box.repo);
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();

    BrowseGuard guard{box};
    Sandbox::Result r = box.tmutil({"browse"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string folder = trimmed(r.out);
    EXPECT_EQ(folder, box.root + "/run/brindlewick-tmutil/Backups");
    EXPECT_TRUE(mounted(folder));
    const std::string latest = folder + "/snapshots/latest" + box.home;
    EXPECT_EQ(box.readFile(latest + "/Pictures/cat.raw"), box.readFile(cat));

    // A file manager showing a folder of the backups keeps the mount in use. The mount's own
    // helper (fusermount3) may still be on its way out, inside the folder, on a loaded machine.
    EXPECT_TRUE(waitUntil([&] { return !tmutil::browsing::anyoneInside(folder); }, 30s));
    const pid_t watcher = watchFolder(latest + "/Pictures");
    ASSERT_GT(watcher, 0);
    EXPECT_TRUE(tmutil::browsing::anyoneInside(folder));
    ::kill(watcher, SIGKILL);
    ::waitpid(watcher, nullptr, 0);

    Sandbox::Result again = box.tmutil({"browse"});
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(trimmed(again.out), folder);

    // A file into an existing folder, under its own name; a folder to a new path.
    std::string out = box.root + "/restored";
    tmutil::fs::ensureDir(out);
    r = box.tmutil({"restore", "-v", latest + "/Pictures/cat.raw", latest + "/Documents", out});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(out + "/cat.raw"), std::string::npos) << r.out;
    EXPECT_EQ(box.readFile(out + "/cat.raw"), box.readFile(cat));
    struct stat st;
    ASSERT_EQ(::stat((out + "/cat.raw").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(st.st_mtime, 1500000000);
    EXPECT_EQ(box.readFile(out + "/Documents/notes/todo.txt"), "- test the stand-in\n");
    r = box.tmutil({"restore", latest + "/Documents/notes", out + "/notes-again"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(box.readFile(out + "/notes-again/todo.txt"), "- test the stand-in\n");

    // Never over an existing file, and nothing written when one target exists.
    tmutil::fs::writeAtomic(out + "/letter.txt", "mine\n", 0644, false);
    r = box.tmutil({"restore", latest + "/Pictures/cat.raw", out + "/letter.txt"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("exists"), std::string::npos) << r.err;
    EXPECT_EQ(box.readFile(out + "/letter.txt"), "mine\n");
    r = box.tmutil({"restore", latest + "/Documents/letter.txt", latest + "/Pictures", out});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(tmutil::fs::exists(out + "/Pictures"));
    // Outside the backups, or not inside one backup.
    EXPECT_EQ(box.tmutil({"restore", cat, out + "/x"}).code, 2);
    EXPECT_EQ(box.tmutil({"restore", folder + "/snapshots", out + "/x"}).code, 2);

    r = box.tmutil({"browse", "--stop"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(mounted(folder));
    EXPECT_FALSE(tmutil::fs::exists(folder));
}

TEST_F(Browse, AVanishedDestinationCanStillBeStopped)
{
    Sandbox box;
    box.setDestination(box.repo);
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    BrowseGuard guard{box};
    Sandbox::Result r = box.tmutil({"browse"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string folder = trimmed(r.out);
    std::string away = box.root + "/repos/unplugged";
    ASSERT_EQ(::rename(box.repo.c_str(), away.c_str()), 0);
    box.readFile(folder + "/snapshots/latest" + box.home + "/Documents/letter.txt");

    r = box.tmutil({"browse", "--stop"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(mounted(folder));
    // Its restic, interrupted when its server was ended, is gone soon after.
    EXPECT_TRUE(waitUntil([&] { return !resticRunsFor(box); }, 30s));
}

// Unmounting under a program that reads a file of the backups would break it: --stop says
// which program and leaves the mount; --force unmounts anyway.
TEST_F(Browse, StopRefusesWhileAProgramHasAFileOpenInside)
{
    Sandbox box;
    box.setDestination(box.repo);
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    BrowseGuard guard{box};
    Sandbox::Result r = box.tmutil({"browse"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string folder = trimmed(r.out);
    const std::string letter = folder + "/snapshots/latest" + box.home + "/Documents/letter.txt";

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t reader = ::fork();
    if (reader == 0) {
        ::prctl(PR_SET_NAME, "letter-reader");
        const char opened = ::open(letter.c_str(), O_RDONLY) >= 0;
        (void)!::write(ready[1], &opened, 1);
        for (;;)
            ::pause();
    }
    char opened = 0;
    (void)!::read(ready[0], &opened, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    struct Reaper
    {
        pid_t pid;
        ~Reaper()
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reaper{reader};
    ASSERT_TRUE(opened);

    r = box.tmutil({"browse", "--stop"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("letter-reader (pid " + std::to_string(reader) + ")"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(mounted(folder));
    EXPECT_EQ(box.readFile(letter), "Dear restic,\n");

    r = box.tmutil({"browse", "--stop", "--force"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(mounted(folder));
}

TEST_F(Browse, RestoringIntoAFullDiskLeavesNoPartialFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small file system";
    Sandbox box;
    std::string small = box.root + "/small";
    tmutil::fs::ensureDir(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    struct Unmount
    {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{small};

    box.writeRandomFile("Pictures/big.raw", 3 << 20);
    box.setDestination(box.repo);
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    BrowseGuard guard{box};
    Sandbox::Result r = box.tmutil({"browse"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string big = trimmed(r.out) + "/snapshots/latest" + box.home + "/Pictures/big.raw";

    r = box.tmutil({"restore", big, small});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("is full"), std::string::npos) << r.err;
    EXPECT_TRUE(tmutil::fs::isEmptyDirectory(small));
}

TEST(BrowseWithoutFuse, SaysWhatIsMissing)
{
    Sandbox box;
    box.setDestination(box.repo);
    // restic alone on the search path: no fusermount3.
    std::string bin = box.root + "/bin";
    tmutil::fs::ensureDir(bin);
    for (const char *dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
        std::string restic = std::string(dir) + "/restic";
        if (::access(restic.c_str(), X_OK) == 0) {
            ASSERT_EQ(::symlink(restic.c_str(), (bin + "/restic").c_str()), 0);
            break;
        }
    }
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", bin.c_str(), 1);
    Sandbox::Result r = box.tmutil({"browse"});
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("fusermount3"), std::string::npos) << r.err;
}
