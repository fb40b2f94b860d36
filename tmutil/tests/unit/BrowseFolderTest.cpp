// The browse folder counts as used while some process of the user works inside it: that is
// what keeps the mount from ending after 30 minutes.
#include "BrowseFolder.h"
#include "Fs.h"
#include "TempDir.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

using tmutil::test::TempDir;

namespace {

enum class Use { WorkingFolder, OpenFile, Watch };

// A child that uses `folder` (as its working folder, holding a file open there, or watching it
// for changes as a file manager does) until it is killed.
pid_t sitInside(const std::string &folder, Use use)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        if (use == Use::OpenFile)
            ::open((folder + "/open.txt").c_str(), O_RDONLY);
        else if (use == Use::Watch)
            ::inotify_add_watch(::inotify_init1(IN_CLOEXEC), folder.c_str(), IN_ALL_EVENTS);
        else if (::chdir(folder.c_str()) != 0)
            ::_exit(1);
        [[maybe_unused]] ssize_t n = ::write(ready[1], "x", 1);
        for (;;)
            ::pause();
    }
    char c;
    [[maybe_unused]] ssize_t n = ::read(ready[0], &c, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    return pid;
}

} // namespace

TEST(BrowseFolder, SomeoneInsideByWorkingFolderOpenFileOrWatch)
{
    TempDir dir;
    const std::string folder = dir.path + "/Backups";
    tmutil::fs::ensureDir(folder + "/snapshots");
    tmutil::fs::ensureDir(folder + "-other");
    tmutil::fs::writeAtomic(folder + "/open.txt", "x", 0600, false);
    EXPECT_FALSE(tmutil::browsing::anyoneInside(folder));

    const std::pair<Use, const char *> uses[] = {{Use::WorkingFolder, "working folder"},
                                                 {Use::OpenFile, "open file"},
                                                 {Use::Watch, "watch"}};
    for (const auto &[use, what] : uses) {
        SCOPED_TRACE(what);
        pid_t child = sitInside(use == Use::WorkingFolder ? folder + "/snapshots" : folder, use);
        ASSERT_GT(child, 0);
        EXPECT_TRUE(tmutil::browsing::anyoneInside(folder));
        EXPECT_FALSE(tmutil::browsing::anyoneInside(folder, child)); // the one ignored
        // A folder whose name merely begins the same is not inside.
        EXPECT_FALSE(tmutil::browsing::anyoneInside(folder + "-other"));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    EXPECT_FALSE(tmutil::browsing::anyoneInside(folder));

    // A folder that is no mount of its own: a watch elsewhere on the same file system does not
    // count.
    pid_t elsewhere = sitInside(folder + "-other", Use::Watch);
    ASSERT_GT(elsewhere, 0);
    EXPECT_TRUE(tmutil::browsing::anyoneInside(folder + "-other"));
    EXPECT_FALSE(tmutil::browsing::anyoneInside(folder));
    ::kill(elsewhere, SIGKILL);
    ::waitpid(elsewhere, nullptr, 0);
}
