// Stopping a backup, and a worker that is killed: the repository stays consistent and a dead
// worker never reads as running.
#include "Sandbox.h"

#include "Fs.h"

#include <csignal>
#include <dirent.h>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;
using tmutil::test::Sandbox;
namespace pl = tmutil::pl;

namespace {

// restic processes whose command line names the repository.
int resticProcessesOn(const std::string &repo)
{
    int n = 0;
    DIR *d = ::opendir("/proc");
    while (dirent *e = d ? ::readdir(d) : nullptr) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9')
            continue;
        auto cmd = tmutil::fs::readFile(std::string("/proc/") + e->d_name + "/cmdline", 65536);
        if (cmd && cmd->find("restic") != std::string::npos &&
            cmd->find(repo) != std::string::npos && cmd->find("__worker") == std::string::npos)
            ++n;
    }
    if (d)
        ::closedir(d);
    return n;
}

bool repositoryUnlocked(const std::string &repo)
{
    return tmutil::fs::isEmptyDirectory(repo + "/locks");
}

} // namespace

TEST(StopAndCrash, StopDuringCopyingEndsCleanly)
{
    Sandbox box;
    ASSERT_TRUE(box.startSlowBackup()) << box.log();

    Sandbox::Result stop = box.tmutil({"stopbackup"});
    EXPECT_EQ(stop.code, 0) << stop.err;
    pl::Ptr doc = box.status();
    ASSERT_TRUE(doc);
    // Until it has ended, the backup reads as stopping.
    if (Sandbox::runningOf(doc.get()) == 1) {
        EXPECT_EQ(Sandbox::stoppingOf(doc.get()), 1);
    }
    ASSERT_TRUE(box.waitUntilIdle(30s)) << box.log();

    EXPECT_NE(box.log().find("Backup Stopped"), std::string::npos) << box.log();
    EXPECT_NE(box.tmutil({"status"}).out.find("Last backup: Stopped"), std::string::npos);
    EXPECT_TRUE(repositoryUnlocked(box.repo));
    EXPECT_EQ(box.restic(box.repo, {"check"}).code, 0);
    EXPECT_TRUE(box.snapshotTimes(box.repo).empty());
    EXPECT_EQ(box.tmutil({"stopbackup"}).out, "No backup is running.\n");

    // The next backup goes through.
    ASSERT_EQ(box.tmutil({"setuploadlimit", "0"}).code, 0);
    Sandbox::Result again = box.tmutil({"startbackup", "--block"});
    EXPECT_EQ(again.code, 0) << again.err << box.log();
    EXPECT_EQ(box.snapshotTimes(box.repo).size(), 1u);
}

TEST(StopAndCrash, KilledWorkerNeverReadsAsRunning)
{
    Sandbox box;
    ASSERT_TRUE(box.startSlowBackup()) << box.log();

    int64_t pid = box.workerPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    // The kernel drops the lock with the process: not running as soon as it is gone.
    ASSERT_TRUE(box.waitUntilIdle(5s));
    pl::Ptr doc = box.status();
    EXPECT_EQ(Sandbox::runningOf(doc.get()), 0);
    EXPECT_EQ(Sandbox::stoppingOf(doc.get()), 0);
    EXPECT_NE(box.log().find("ended without recording its result"), std::string::npos) << box.log();
    EXPECT_NE(box.tmutil({"status"}).out.find("Last backup: Died"), std::string::npos);

    // Its restic was told to stop too, and cleaned up after itself.
    auto end = std::chrono::steady_clock::now() + 20s;
    while (resticProcessesOn(box.repo) > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(resticProcessesOn(box.repo), 0);
    EXPECT_TRUE(repositoryUnlocked(box.repo));
    EXPECT_EQ(box.restic(box.repo, {"check"}).code, 0);

    ASSERT_EQ(box.tmutil({"setuploadlimit", "0"}).code, 0);
    Sandbox::Result again = box.tmutil({"startbackup", "--block"});
    EXPECT_EQ(again.code, 0) << again.err << box.log();
}
