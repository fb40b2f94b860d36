#include "SshCommand.h"

#include <gtest/gtest.h>

using namespace tmutil;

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
