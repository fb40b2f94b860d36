/*
 * Brings about one fault at a time, over a REST server and over SFTP, and checks how tmutil
 * reports it and that backups work again afterwards. The REST tests share a fixture that gives
 * each test a fresh sandbox and server. A test sets a destination, breaks something (server
 * stopped or paused, credentials or keys changed) and then reads the exit code, the log and the
 * Reason in the status. expectRecovered() closes a test with an unthrottled backup and a restic
 * check of the repository.
 */
#include "Remote.h"

#include "../support/Wait.h"
#include "Fs.h"

#include <gtest/gtest.h>

using namespace tmutil;
using namespace tmutil::test;

namespace {

const std::string kUser = "carol";
const std::string kServerPassword = "s3rver pw";

// The cause `status -X` gives for the last result.
std::string reasonOf(const Sandbox &box)
{
    // Empty when there is no status or no LastResult in it, so that the caller's comparison fails
    // instead of a null pointer being read.
    pl::Ptr doc = box.status();
    plist_t r = doc ? plist_dict_get_item(doc.get(), "LastResult") : nullptr;
    return r ? pl::getString(r, "Reason") : "";
}

// Each fault must end with a clear line in the log, a status that is not running, a
// consistent repository and, once the fault is gone, a backup that succeeds.
class RemoteFault : public ::testing::Test
{
protected:
    Sandbox box;
    // Declared after box and so destroyed before it: the server's folder lies under box.root.
    std::unique_ptr<RestServer> server;

    void SetUp() override
    {
        server = std::make_unique<RestServer>(
            box.root + "/server", RestServer::Options{.users = {{kUser, kServerPassword}}});
    }
    std::string address(const std::string &password = kServerPassword) const
    {
        return server->address(kUser, password, "repo");
    }
    // An ASSERT in here leaves only this helper and not the test that called it, so the tests call
    // it as their last step.
    void expectRecovered()
    {
        auto s = box.status();
        ASSERT_TRUE(s);
        EXPECT_EQ(Sandbox::runningOf(s.get()), 0);
        box.setDestination(address());
        // Lifts the limit that startSlowBackup() sets, so that the closing backup is not slowed
        // down.
        ASSERT_EQ(box.tmutil({"setuploadlimit", "0"}).code, 0);
        auto r = box.tmutil({"startbackup", "--block"});
        EXPECT_EQ(r.code, 0) << box.log();
        EXPECT_EQ(box.restic(address(), {"check"}).code, 0);
    }
    // A backup slow enough to meet the fault while it copies.
    void startSlowBackup()
    {
        // 2 << 20 is 2,097,152 bytes. Random content cannot be compressed away, so it has to pass
        // the upload limit nearly in full.
        box.writeRandomFile("Pictures/big.raw", 2 << 20);
        ASSERT_EQ(box.tmutil({"setuploadlimit", "256"}).code, 0);
        // Without --block the command returns while the backup goes on. Waiting for the phase
        // "Copying" makes the fault hit the upload and not the preparation.
        ASSERT_EQ(box.tmutil({"startbackup"}).code, 0);
        ASSERT_TRUE(box.waitForPhase("Copying", std::chrono::seconds(60))) << box.log();
    }
};

TEST_F(RemoteFault, ServerStoppedMidBackupAndStartedAgain)
{
    box.setDestination(address());
    // A complete backup first, so that the outage meets a repository that already holds a
    // snapshot.
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    startSlowBackup();
    server->stop();
    // Down until restic has met the outage (its upload retries) or given up on it.
    EXPECT_TRUE(waitUntil(
        [&] {
            // Either end is accepted: restic may still be retrying and finish after the restart,
            // or the backup may already have ended. That is why no result is expected below before
            // the recovery.
            return box.log().find("returned error, retrying") != std::string::npos ||
                   Sandbox::runningOf(box.status().get()) == 0;
        },
        std::chrono::seconds(90)))
        << box.log();
    server->restart();
    ASSERT_TRUE(box.waitUntilIdle(std::chrono::seconds(120))) << box.log();
    EXPECT_NE(box.log().find("Backup "), std::string::npos);
    expectRecovered();
}

TEST_F(RemoteFault, WrongServerCredentials)
{
    // Typed wrong: refused before anything is stored.
    auto set = box.tmutil({"setdestination", "-p", address("not the password")},
                          std::string(Sandbox::kPassword) + "\n");
    EXPECT_NE(set.code, 0);
    EXPECT_NE(set.err.find("refused the user name or password"), std::string::npos) << set.err;
    // The message must not repeat the password that was typed.
    EXPECT_EQ(set.err.find("not the password"), std::string::npos) << set.err;

    // Changed on the server later: the backup fails with a line that says why.
    box.setDestination(address());
    // The server restarts on its old port, so the stored address stays right and only its password
    // is out of date.
    server->changeUsers({{kUser, "a new server pw"}});
    auto r = box.tmutil({"startbackup", "--block"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("refused the user name or password"), std::string::npos) << r.err;
    EXPECT_NE(box.log().find("refused the user name or password"), std::string::npos);
    EXPECT_EQ(reasonOf(box), "AccessDenied");
    // Searches for the stored password as typed, percent-encoded and in its longer pieces; an
    // empty result means that none was found.
    EXPECT_EQ(leakedForm(box.log() + r.err, kServerPassword), "");
    server->changeUsers({{kUser, kServerPassword}});
    expectRecovered();
}

TEST_F(RemoteFault, WrongRepositoryPassword)
{
    box.setDestination(address());
    // Another machine changed the repository's key: the stored password opens it no more.
    fs::writeAtomic(box.root + "/new-pw", "another repository password\n", 0600);
    ASSERT_EQ(
        box.restic(address(), {"key", "passwd", "--new-password-file", box.root + "/new-pw"}).code,
        0);
    auto r = box.tmutil({"startbackup", "--block"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("password for \"repo\" is wrong"), std::string::npos) << r.err;
    EXPECT_NE(box.log().find("is wrong"), std::string::npos);
    EXPECT_EQ(reasonOf(box), "WrongPassword");
    // expectRecovered() would not do here: it sets the destination and runs the check with the
    // default password, which no longer opens this repository.
    box.setDestination(address(), "another repository password");
    EXPECT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    EXPECT_EQ(box.restic(address(), {"check"}, "another repository password").code, 0);
}

TEST_F(RemoteFault, ServerNotThereAtTheStart)
{
    box.setDestination(address());
    // Stopped only after the destination is set, so that the failure belongs to the backup and not
    // to the setup.
    server->stop();
    auto r = box.tmutil({"startbackup", "--block"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("is not reachable"), std::string::npos) << r.err;
    EXPECT_NE(box.log().find("is not reachable"), std::string::npos);
    EXPECT_EQ(reasonOf(box), "Unreachable");
    server->restart();
    expectRecovered();
}

TEST_F(RemoteFault, ServerThatStopsAnsweringEndsTheBackupAfterTheBound)
{
    box.setDestination(address());
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    // With a bound of 4 seconds the paused server ends the run soon. It is raised to 600 before
    // the recovery backup, which could otherwise be cut off by a short stall.
    ASSERT_EQ(box.tmutil({"setnoprogresstimeout", "4"}).code, 0);
    startSlowBackup();
    // A paused server keeps its connections open but silent, so restic gets no error to react to
    // and only the missing progress gives the fault away.
    server->pause();
    // The bound ends restic, which then waits on the server to release its lock: resumed once
    // restic was told to end.
    EXPECT_TRUE(
        waitUntil([&] { return box.log().find("received, cleaning up") != std::string::npos; },
                  std::chrono::seconds(90)))
        << box.log();
    server->resume();
    ASSERT_TRUE(box.waitUntilIdle(std::chrono::seconds(60))) << box.log();
    EXPECT_NE(box.log().find("made no progress for 4 seconds"), std::string::npos) << box.log();
    EXPECT_EQ(reasonOf(box), "Unreachable");
    ASSERT_EQ(box.tmutil({"setnoprogresstimeout", "600"}).code, 0);
    expectRecovered();
}

TEST(SftpDestination, BacksUpAndRefusesAChangedHostKey)
{
    Sandbox box;
    SshServer ssh(box.root + "/ssh");
    fs::ensureDir(box.configDir + "/brindlewick-tmutil");
    // Written before the destination is set, so that ssh uses the test's own key and known_hosts
    // file from the first connection on.
    fs::writeAtomic(box.configDir + "/brindlewick-tmutil/ssh_config", ssh.clientConfig(), 0600);
    const std::string repo = box.root + "/sftp-repo";
    box.setDestination(ssh.address(repo));
    EXPECT_NE(box.tmutil({"destinationinfo", "-X"}).out.find("<string>Network</string>"),
              std::string::npos);
    auto r = box.tmutil({"startbackup", "--block"});
    ASSERT_EQ(r.code, 0) << box.log();
    EXPECT_EQ(box.tmutil({"listbackups"}).code, 0);

    const std::string knownHosts = box.root + "/ssh/known_hosts";
    // Kept to compare with the file after the refused backup.
    const std::string trusted = box.readFile(knownHosts);
    // The port stays the same, so the entry in known_hosts still matches the address but not the
    // key: ssh sees a changed host, not an unknown one.
    ssh.changeHostKey();
    r = box.tmutil({"startbackup", "--block"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("host key of the server of"), std::string::npos) << r.err;
    EXPECT_NE(box.log().find("has changed"), std::string::npos) << box.log();
    EXPECT_EQ(box.readFile(knownHosts), trusted); // never accepted silently
    auto s = box.status();
    ASSERT_TRUE(s);
    EXPECT_EQ(Sandbox::runningOf(s.get()), 0);
    plist_t last = plist_dict_get_item(s.get(), "LastResult");
    EXPECT_EQ(pl::getString(last, "Reason"), "HostKeyChanged");
    EXPECT_NE(pl::getString(last, "Message").find("ssh said: Host key verification failed."),
              std::string::npos)
        << pl::getString(last, "Message");
    // Checked through the local path, since the SFTP server writes to a folder of this machine.
    // The changed host key plays no part in it.
    EXPECT_EQ(box.restic(repo, {"check"}).code, 0);

    // The owner checks the new key and records it: backups go on.
    fs::writeAtomic(knownHosts,
                    "[127.0.0.1]:" + std::to_string(ssh.port()) + " " +
                        box.readFile(box.root + "/ssh/host_ed25519.pub"),
                    0600);
    EXPECT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
}

} // namespace
