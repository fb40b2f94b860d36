// Stopping a backup, and a worker that is killed: the repository stays consistent and a dead
// worker never reads as running.
#include "Sandbox.h"

#include "../support/Wait.h"

#include "Fs.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <future>
#include <gtest/gtest.h>
#include <vector>

using namespace std::chrono_literals;
using tmutil::test::Sandbox;
namespace pl = tmutil::pl;

namespace {

// The restic processes a worker started. restic reads the repository's location from a
// descriptor, so its command line does not name it: parentage is what ties it to the worker.
std::vector<pid_t> resticChildrenOf(pid_t parent)
{
    std::vector<pid_t> found;
    DIR *d = ::opendir("/proc");
    while (dirent *e = d ? ::readdir(d) : nullptr) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9')
            continue;
        // "pid (comm) state ppid ...": comm may hold spaces, so read from the last ')'.
        auto stat = tmutil::fs::readFile(std::string("/proc/") + e->d_name + "/stat", 4096);
        if (!stat)
            continue;
        size_t close = stat->rfind(')');
        size_t open = stat->find('(');
        if (close == std::string::npos || open == std::string::npos)
            continue;
        int ppid = 0;
        char state = 0;
        if (std::sscanf(stat->c_str() + close + 1, " %c %d", &state, &ppid) == 2 &&
            ppid == parent && stat->substr(open + 1, close - open - 1) == "restic")
            found.push_back(static_cast<pid_t>(std::atoi(e->d_name)));
    }
    if (d)
        ::closedir(d);
    return found;
}

// Gone, or a zombie nobody has reaped yet: either way it has stopped touching the repository.
bool processEnded(pid_t pid)
{
    auto stat = tmutil::fs::readFile("/proc/" + std::to_string(pid) + "/stat", 4096);
    if (!stat)
        return true;
    size_t close = stat->rfind(')');
    return close != std::string::npos && close + 2 < stat->size() &&
           (stat->at(close + 2) == 'Z' || stat->at(close + 2) == 'X');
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
    const std::vector<pid_t> restics = resticChildrenOf(static_cast<pid_t>(pid));
    ASSERT_FALSE(restics.empty()) << "the copying worker runs no restic";
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    // The kernel drops the lock with the process: not running as soon as it is gone.
    ASSERT_TRUE(box.waitUntilIdle(30s));
    pl::Ptr doc = box.status();
    EXPECT_EQ(Sandbox::runningOf(doc.get()), 0);
    EXPECT_EQ(Sandbox::stoppingOf(doc.get()), 0);
    EXPECT_NE(box.log().find("ended without recording its result"), std::string::npos) << box.log();
    EXPECT_NE(box.tmutil({"status"}).out.find("Last backup: Died"), std::string::npos);

    // Its restic was told to stop too, and cleaned up after itself.
    auto running = [&] {
        return std::count_if(restics.begin(), restics.end(),
                             [](pid_t p) { return !processEnded(p); });
    };
    tmutil::test::waitUntil([&] { return running() == 0; }, 60s);
    ASSERT_EQ(running(), 0);
    EXPECT_TRUE(repositoryUnlocked(box.repo));
    EXPECT_EQ(box.restic(box.repo, {"check"}).code, 0);

    ASSERT_EQ(box.tmutil({"setuploadlimit", "0"}).code, 0);
    Sandbox::Result again = box.tmutil({"startbackup", "--block"});
    EXPECT_EQ(again.code, 0) << again.err << box.log();
}

TEST(StopAndCrash, BlockingStartReportsItsOwnKilledWorker)
{
    Sandbox box;
    box.writeRandomFile("Pictures/big.raw", 4 << 20);
    box.setDestination(box.repo);
    ASSERT_EQ(box.tmutil({"setuploadlimit", "200"}).code, 0);
    // Twice: the second run must not report the first one's end.
    for (int run = 0; run < 2; ++run) {
        auto blocking = std::async(std::launch::async, [&] {
            return box.tmutil({"startbackup", "--block"});
        });
        ASSERT_TRUE(box.waitForPhase("Copying", 60s)) << box.log();
        const int64_t pid = box.workerPid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
        ASSERT_EQ(blocking.wait_for(60s), std::future_status::ready);
        Sandbox::Result r = blocking.get();
        EXPECT_EQ(r.code, 1) << "run " << run << ": " << r.err;
        EXPECT_NE(r.err.find("Backup Died: The backup worker (pid " + std::to_string(pid) + ")"),
                  std::string::npos)
            << "run " << run << ": " << r.err;
        EXPECT_NE(box.tmutil({"status"}).out.find("Last backup: Died"), std::string::npos);
    }
}
