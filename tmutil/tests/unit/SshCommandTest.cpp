#include "SshCommand.h"

#include "Fs.h"
#include "TempDir.h"

#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tmutil;
using tmutil::test::TempDir;

TEST(SshCommand, SftpAddressesGetAnSshThatNeverAsksAndChecksTheHostKey)
{
    Paths p;
    p.configHome = "/nonexistent";
    struct Case
    {
        const char *address, *command;
    };
    const Case cases[] = {
        {"sftp:me@nas.local:/srv/backups",
         "-o StrictHostKeyChecking=yes -o ServerAliveInterval=15 -o ServerAliveCountMax=4 -o "
         "ConnectTimeout=30 -l me -E LOG -s -- nas.local sftp"},
        {"sftp://me@127.0.0.1:2222//srv/x", "-p 2222 -l me -E LOG -s -- 127.0.0.1 sftp"},
        {"sftp://[::1]:22//x", "-p 22 -E LOG -s -- ::1 sftp"},
        {"sftp:nas:relative/path", "ConnectTimeout=30 -E LOG -s -- nas sftp"},
    };
    for (const Case &c : cases) {
        auto o = resticOptions(p, c.address);
        ASSERT_EQ(o.size(), 1u) << c.address;
        EXPECT_EQ(o[0].rfind("sftp.command=ssh -o BatchMode=yes", 0), 0u) << o[0];
        std::string command = c.command;
        command.replace(command.find("LOG"), 3, sshLogFile(p));
        EXPECT_NE(o[0].find(command), std::string::npos) << o[0];
    }
    EXPECT_TRUE(resticOptions(p, "rest:http://h/r").empty());
    EXPECT_TRUE(resticOptions(p, "/local/repo").empty());
}

// Only a week-old file of a process that has ended goes; live, recent and other files stay.
TEST(SshCommand, StaleSshLogsOfEndedProcessesAreRemoved)
{
    TempDir dir;
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const std::string gone = "ssh-" + std::to_string(ended) + ".log";
    struct Case
    {
        std::string name;
        bool old, removed;
    };
    const Case cases[] = {
        {gone, true, true},
        {"recent/" + gone, false, false}, // a file that new may be another machine's
        {"ssh-" + std::to_string(::getpid()) + ".log", true, false}, // a live process
        {"ssh-x1.log", true, false},
        {"ssh-.log", true, false},
        {"notes.log", true, false},
    };
    fs::ensureDir(dir.path + "/recent");
    const time_t eightDaysAgo = ::time(nullptr) - 8 * 24 * 3600;
    for (const Case &c : cases) {
        const std::string path = dir.path + "/" + c.name;
        fs::writeAtomic(path, "x", 0600, false);
        const timespec when[2] = {{eightDaysAgo, 0}, {eightDaysAgo, 0}};
        if (c.old) {
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), when, 0), 0);
        }
    }
    removeStaleSshLogs(dir.path);
    removeStaleSshLogs(dir.path + "/recent");
    for (const Case &c : cases)
        EXPECT_EQ(fs::exists(dir.path + "/" + c.name), !c.removed) << c.name;
}
