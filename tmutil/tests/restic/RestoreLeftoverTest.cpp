// A restore killed midway leaves its hidden folder only until the next restore or backup, and
// names that hold a newline or a tab restore on their own. Real restic, a real mount.
#include "Sandbox.h"

#include "Fs.h"

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

using tmutil::test::Sandbox;

namespace {

std::string trimmed(std::string s)
{
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

// The hidden restore folders in `folder`.
std::vector<std::string> leftovers(const std::string &folder)
{
    std::vector<std::string> found;
    DIR *d = ::opendir(folder.c_str());
    while (dirent *e = d ? ::readdir(d) : nullptr)
        if (std::string(e->d_name).rfind(".tmutil-restore-", 0) == 0)
            found.push_back(e->d_name);
    if (d)
        ::closedir(d);
    return found;
}

// Whether a restore's record in `records` names its folder (the text ends with a NUL once it
// is whole) and that folder is there, waiting on changes in that folder until then, until `pid`
// ends, or until `bound`.
bool waitForARecordedRestore(const std::string &records, pid_t pid, std::chrono::seconds bound)
{
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0 || ::inotify_add_watch(watch, records.c_str(), IN_CREATE | IN_MODIFY) < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    auto isRecorded = [&] {
        DIR *d = ::opendir(records.c_str());
        bool found = false;
        while (dirent *e = d && !found ? ::readdir(d) : nullptr)
            if (e->d_name[0] != '.') {
                // Whole once it ends with a NUL; the folder it names is made right after.
                const std::string text =
                    tmutil::fs::readFile(records + "/" + e->d_name, 65536).value_or("");
                const size_t end = text.find('\0');
                found =
                    end != std::string::npos && ::access(text.substr(0, end).c_str(), F_OK) == 0;
            }
        if (d)
            ::closedir(d);
        return found;
    };
    bool found = false;
    while (!(found = isRecorded()) && std::chrono::steady_clock::now() < deadline &&
           ::waitpid(pid, nullptr, WNOHANG) == 0) {
        // A change wakes it at once; the timeout only rechecks the child and the deadline.
        pollfd event{watch, POLLIN, 0};
        if (::poll(&event, 1, 200) > 0) {
            char buffer[4096];
            while (::read(watch, buffer, sizeof buffer) > 0) {
            }
        }
    }
    ::close(watch);
    return found;
}

struct BrowseGuard
{
    const Sandbox &box;
    ~BrowseGuard() { box.tmutil({"browse", "--stop", "--force"}); }
};

class Restore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            GTEST_SKIP() << "no usable /dev/fuse";
    }
    // Backs up the home folder and shows it; the latest backup's copy of the home folder.
    std::string backedUpHome(Sandbox &box)
    {
        box.setDestination(box.repo);
        Sandbox::Result r = box.tmutil({"startbackup", "--block"});
        EXPECT_EQ(r.code, 0) << r.err << box.log();
        r = box.tmutil({"browse"});
        EXPECT_EQ(r.code, 0) << r.err;
        return trimmed(r.out) + "/snapshots/latest" + box.home;
    }
};

} // namespace

TEST_F(Restore, AKilledRestoresLeftoverGoesWithTheNextRestore)
{
    Sandbox box;
    box.writeRandomFile("Pictures/big.raw", 32 << 20);
    const std::string home = backedUpHome(box);
    BrowseGuard guard{box};
    const std::string first = box.root + "/first", second = box.root + "/second";
    tmutil::fs::ensureDir(first);
    tmutil::fs::ensureDir(second);
    // Made here so that it can be watched before the restore starts; the restore takes it.
    const std::string records = box.stateDir + "/brindlewick-tmutil/restores";
    tmutil::fs::ensureDir(records, 0700);

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(TMUTIL_EXECUTABLE, TMUTIL_EXECUTABLE, "restore",
                (home + "/Pictures/big.raw").c_str(), first.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    // Killed once the restore has recorded its hidden folder (restic then still derives the
    // key or copies). The folder itself shows up a moment before its record is written and
    // flushed, a moment that grows long on a loaded machine: a kill inside it is another case.
    const bool recorded = waitForARecordedRestore(records, pid, std::chrono::seconds(120));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    if (tmutil::fs::exists(first + "/big.raw"))
        GTEST_SKIP() << "the restore ended before it could be killed";
    ASSERT_TRUE(recorded) << "the restore never recorded its folder";
    ASSERT_EQ(leftovers(first).size(), 1u);

    // The next restore, into another folder, removes it.
    Sandbox::Result r = box.tmutil({"restore", home + "/Documents/letter.txt", second});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(leftovers(first).empty());
    EXPECT_TRUE(leftovers(second).empty());
    EXPECT_FALSE(tmutil::fs::exists(first + "/big.raw"));
}

TEST_F(Restore, NamesWithANewlineOrATabRestoreAlone)
{
    Sandbox box;
    const std::vector<std::string> names = {"line\nbreak.txt", "tab\there.txt", "\n", "a\rb\x1b"};
    for (const std::string &name : names)
        box.writeFile("Odd/" + name, "content of " + name);
    const std::string home = backedUpHome(box);
    BrowseGuard guard{box};
    const std::string into = box.root + "/into";
    tmutil::fs::ensureDir(into);
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        Sandbox::Result r = box.tmutil({"restore", "-v", home + "/Odd/" + name, into});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(box.readFile(into + "/" + name), "content of " + name);
        // What -v says stays one line a file.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
    EXPECT_TRUE(leftovers(into).empty());
}
