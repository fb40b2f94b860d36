// The browse folder counts as used while some process of the user works inside it: that is
// what keeps the mount from ending after 30 minutes.
#include "BrowseFolder.h"
#include "Fs.h"
#include "TempDir.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using tmutil::test::TempDir;

namespace {

// A child that sits in `folder` (as its working folder, or holding a file open there) until
// it is killed.
pid_t sitInside(const std::string &folder, bool byOpenFile)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        if (byOpenFile)
            ::open((folder + "/open.txt").c_str(), O_RDONLY);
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

TEST(BrowseFolder, SomeoneInsideByWorkingFolderOrOpenFile)
{
    TempDir dir;
    const std::string folder = dir.path + "/Backups";
    tmutil::fs::ensureDir(folder + "/snapshots");
    tmutil::fs::writeAtomic(folder + "/open.txt", "x", 0600, false);
    EXPECT_FALSE(tmutil::browsing::anyoneInside(folder));

    for (bool byOpenFile : {false, true}) {
        SCOPED_TRACE(byOpenFile ? "open file" : "working folder");
        pid_t child = sitInside(byOpenFile ? folder : folder + "/snapshots", byOpenFile);
        ASSERT_GT(child, 0);
        EXPECT_TRUE(tmutil::browsing::anyoneInside(folder));
        EXPECT_FALSE(tmutil::browsing::anyoneInside(folder, child)); // the one ignored
        // A folder whose name merely begins the same is not inside.
        EXPECT_FALSE(tmutil::browsing::anyoneInside(folder + "-other"));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    EXPECT_FALSE(tmutil::browsing::anyoneInside(folder));
}
