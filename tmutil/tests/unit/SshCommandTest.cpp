/*
 * Tests what restic is told about ssh for an sftp address, and the clearing of old ssh logs.
 * resticOptions yields the sftp.command option, while the host, user and port go into the text
 * from sshConfigText under a fixed alias. An address that could be misread ends in a Failure with
 * its own exit code.
 */
#include "SshCommand.h"

#include "Failure.h"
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

// ssh gets a fixed alias and a generated configuration: no part of the address is an argument.
TEST(SshCommand, SftpAddressesGetAnSshThatNeverAsksAndChecksTheHostKey)
{
    Paths p;
    p.configHome = "/nonexistent";
    // The space in this path is deliberate; the command expected below puts its file names in
    // double quotes.
    p.cacheHome = "/home/me/my cache";
    struct Case
    {
        const char *address, *config;
    };
    // User and Port lines appear only when the address has them, and an IPv6 host loses its
    // brackets. Each text runs on to "Match final", so an extra line in between would fail the
    // test.
    const Case cases[] = {
        {"sftp:me@nas.local:/srv/backups", "HostName nas.local\n    User me\nMatch final\n"},
        {"sftp://me@127.0.0.1:2222//srv/x",
         "HostName 127.0.0.1\n    User me\n    Port 2222\nMatch final\n"},
        {"sftp://[::1]:22//x", "HostName ::1\n    Port 22\nMatch final\n"},
        {"sftp:nas:relative/path", "HostName nas\nMatch final\n"},
    };
    const std::string command =
        "sftp.command=ssh -F \"" + sshConfigFile(p) +
        "\" -o BatchMode=yes -o StrictHostKeyChecking=yes -o ServerAliveInterval=15 -o "
        "ServerAliveCountMax=4 -o ConnectTimeout=30 -E \"" +
        sshLogFile(p) + "\" -s -- brindlewick-destination sftp";
    for (const Case &c : cases) {
        EXPECT_EQ(resticOptions(p, c.address), std::vector<std::string>{command}) << c.address;
        const std::string config = sshConfigText(p, c.address);
        // rfind from position 0 can match only at the very start. The order matters, since ssh
        // takes the first value it finds for an option: the lines made from the address have to
        // precede the user's own configuration.
        EXPECT_EQ(config.rfind("Host brindlewick-destination\n    " + std::string(c.config), 0), 0u)
            << config;
        EXPECT_NE(config.find("Include ~/.ssh/config"), std::string::npos) << config;
    }
    EXPECT_TRUE(resticOptions(p, "rest:http://h/r").empty());
    EXPECT_TRUE(resticOptions(p, "/local/repo").empty());
    // In turn: a user part that starts with a dash like an option, a port with a letter, a
    // no-break space in the host, blanks inside the brackets, port 0, and no host.
    for (const char *refused :
         {"sftp:-oProxyCommand=x@h:/r", "sftp://u@h:22x//r", "sftp:u@h\xc2\xa0x:/r",
          "sftp://u@[h -o x]//r", "sftp://u@h:0//r", "sftp:u@:/r"}) {
        try {
            resticOptions(p, refused);
            ADD_FAILURE() << refused;
        } catch (const Failure &f) {
            EXPECT_EQ(f.exitCode(), ExitAddressRefused) << refused;
        }
    }
}

// Only a week-old file of a process that has ended goes; live, recent and other files stay.
TEST(SshCommand, StaleSshLogsOfEndedProcessesAreRemoved)
{
    TempDir dir;
    // The child ends at once and is reaped by waitpid. Without that it would remain as a zombie,
    // and its process ID would still count as existing.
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
        // Access and modification time, both eight days back and so past the week. They are set
        // after the write, which would otherwise renew them.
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
