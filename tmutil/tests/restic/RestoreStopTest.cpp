// A restore that is stopped or killed midway leaves nothing partial at its target, and what a
// killed one leaves in its hidden folder is removed by the next restore there.
#include "Sandbox.h"

#include "Fs.h"

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using tmutil::test::Sandbox;

namespace {

std::string trimmed(std::string s)
{
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

// The pid of a `restic restore` of this sandbox, or 0.
pid_t resticRestoreOf(const Sandbox &box)
{
    pid_t found = 0;
    DIR *proc = ::opendir("/proc");
    while (dirent *e = proc ? ::readdir(proc) : nullptr) {
        std::string cmd =
            tmutil::fs::readFile(std::string("/proc/") + e->d_name + "/cmdline", 65536)
                .value_or("");
        for (char &c : cmd)
            if (c == '\0')
                c = ' ';
        if (cmd.find("restic") != std::string::npos && cmd.find(" restore ") != std::string::npos &&
            cmd.find(box.root) != std::string::npos)
            found = static_cast<pid_t>(std::atoi(e->d_name));
    }
    if (proc)
        ::closedir(proc);
    return found;
}

std::vector<std::string> hiddenFolders(const std::string &folder)
{
    std::vector<std::string> names;
    DIR *dir = ::opendir(folder.c_str());
    while (dirent *e = dir ? ::readdir(dir) : nullptr)
        if (std::string(e->d_name).rfind(".tmutil-restore-", 0) == 0)
            names.push_back(e->d_name);
    if (dir)
        ::closedir(dir);
    return names;
}

pid_t spawnTmutil(const std::vector<std::string> &args)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char *> argv{const_cast<char *>(TMUTIL_EXECUTABLE)};
        for (const auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(TMUTIL_EXECUTABLE, argv.data());
        ::_exit(127);
    }
    return pid;
}

// Waits for restic's restore to start and holds it there; 0 when it never came.
pid_t catchRestic(const Sandbox &box)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        if (pid_t restic = resticRestoreOf(box)) {
            ::kill(restic, SIGSTOP);
            return restic;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

struct BrowseGuard
{
    const Sandbox &box;
    ~BrowseGuard() { box.tmutil({"browse", "--stop"}); }
};

} // namespace

TEST(RestoreStop, StoppedOrKilledLeavesNothingBehind)
{
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        GTEST_SKIP() << "no usable /dev/fuse";
    Sandbox box;
    box.writeRandomFile("Videos/film.raw", 8 << 20);
    box.setDestination(box.repo);
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    BrowseGuard guard{box};
    Sandbox::Result r = box.tmutil({"browse"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string source = trimmed(r.out) + "/snapshots/latest" + box.home + "/Videos/film.raw";
    const std::string out = box.root + "/out";
    tmutil::fs::ensureDir(out);

    // Stopped: restic is interrupted, the hidden folder removed, the exit code says so.
    pid_t tm = spawnTmutil({"restore", "-P", source, out + "/film.raw"});
    pid_t restic = catchRestic(box);
    ASSERT_GT(restic, 0);
    EXPECT_EQ(hiddenFolders(out).size(), 1u);
    ::kill(tm, SIGTERM);
    ::kill(restic, SIGCONT);
    int status = 0;
    ASSERT_EQ(::waitpid(tm, &status, 0), tm);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
    EXPECT_FALSE(tmutil::fs::exists(out + "/film.raw"));
    EXPECT_TRUE(hiddenFolders(out).empty());

    // Killed: its hidden folder stays until the next restore into that folder.
    tm = spawnTmutil({"restore", source, out + "/film.raw"});
    restic = catchRestic(box);
    ASSERT_GT(restic, 0);
    ::kill(tm, SIGKILL);
    ::waitpid(tm, &status, 0);
    ::kill(restic, SIGCONT);
    for (int i = 0; i < 6000 && ::kill(restic, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(tmutil::fs::exists(out + "/film.raw"));
    EXPECT_EQ(hiddenFolders(out).size(), 1u);
    r = box.tmutil({"restore", "-P", source, out + "/film.raw"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(hiddenFolders(out).empty());
    EXPECT_EQ(box.readFile(out + "/film.raw"), box.readFile(box.home + "/Videos/film.raw"));
    // The progress ends at the item's size.
    EXPECT_NE(r.out.find("progress 8388608 8388608"), std::string::npos) << r.out;
}
