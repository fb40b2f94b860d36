/*
 * Backs up to a REST server with a user name and a password full of reserved characters. One test
 * follows the password through what a backup shows and leaves behind: process listings, files, the
 * log and the output of commands. The other runs against an append-only server, where thinning is
 * refused, and expects the backup to succeed with all snapshots kept. Each test starts the server
 * itself with the options it needs, before it uses address().
 */
#include "Remote.h"

#include "Fs.h"
#include "Plist.h"

#include <gtest/gtest.h>
#include <thread>

using namespace tmutil;
using namespace tmutil::test;

namespace {

// A password with every character that needs encoding in an address.
const std::string kServerPassword = "p@ss:/w#rd%x y?";
// Both the blank and the '@' need encoding: in an address this is "al%20ice%40home".
const std::string kUser = "al ice@home";

class RestDestination : public ::testing::Test
{
protected:
    Sandbox box;
    std::unique_ptr<RestServer> server;

    // Options without users, such as {.appendOnly = true}, get the fixture's one user, so that
    // address() works with them.
    void startServer(RestServer::Options o = {})
    {
        if (o.users.empty())
            o.users = {{kUser, kServerPassword}};
        server = std::make_unique<RestServer>(box.root + "/server", o);
    }
    std::string address(const std::string &path = "laptop")
    {
        return server->address(kUser, kServerPassword, path);
    }
    // restic run directly, with the full address: what the repository really holds.
    Sandbox::Result check() { return box.restic(address(), {"check", "--no-lock"}); }
};

TEST_F(RestDestination, BacksUpWithEncodedCredentialsThatNeverShowAnywhere)
{
    startServer();
    // The server's password read from standard input, so that it is on no command line.
    const std::string plain = "rest:http://" + percentEncoded(kUser) +
                              "@127.0.0.1:" + std::to_string(server->port()) + "/laptop";
    // Two lines on standard input, and their order counts: the repository's password first, then
    // the server's. The address itself carries only the user name.
    auto set = box.tmutil({"setdestination", "-p", "-s", plain},
                          std::string(Sandbox::kPassword) + "\n" + kServerPassword + "\n");
    ASSERT_EQ(set.code, 0) << set.err;

    auto info = pl::parse(box.tmutil({"destinationinfo", "-X"}).out);
    ASSERT_TRUE(info);
    plist_t dest = plist_array_get_item(plist_dict_get_item(info.get(), "Destinations"), 0);
    EXPECT_EQ(pl::getString(dest, "Kind"), "Network");
    const std::string url = pl::getString(dest, "URL");
    // The password was not in the address given, yet the URL shown has a mask in its place.
    EXPECT_NE(url.find(":***@127.0.0.1:" + std::to_string(server->port()) + "/laptop"),
              std::string::npos)
        << url;
    EXPECT_EQ(leakedForm(url, kServerPassword), "");

    // While restic runs: its command line and environment, and the worker's.
    box.writeRandomFile("Pictures/big.raw", 3 << 20);
    // The limit and 3 << 20 = 3,145,728 random bytes keep the upload going long enough for the
    // processes to be looked at.
    ASSERT_EQ(box.tmutil({"setuploadlimit", "300"}).code, 0);
    ASSERT_EQ(box.tmutil({"startbackup"}).code, 0);
    ASSERT_TRUE(box.waitForPhase("Copying", std::chrono::seconds(60))) << box.log();
    // The sandbox's folder in the command line tells the test's processes from the others of the
    // machine.
    std::vector<ProcessView> seen = processesMentioning(box.root);
    bool sawRestic = false;
    for (const auto &p : seen) {
        sawRestic = sawRestic || p.cmdline.find("restic") != std::string::npos;
        EXPECT_EQ(leakedForm(p.cmdline, kServerPassword), "") << p.cmdline;
        EXPECT_EQ(leakedForm(p.environ, kServerPassword), "") << p.pid;
        // The repository's password is looked for in the command line only, not in the
        // environment.
        EXPECT_EQ(leakedForm(p.cmdline, Sandbox::kPassword), "") << p.cmdline;
    }
    EXPECT_TRUE(sawRestic);
    ASSERT_TRUE(box.waitUntilIdle(std::chrono::seconds(90))) << box.log();
    ASSERT_EQ(box.tmutil({"setuploadlimit", "0"}).code, 0);
    // With the slowed backup before it, this one makes the two lines that listbackups must print.
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();

    auto list = box.tmutil({"listbackups"});
    EXPECT_EQ(list.code, 0) << list.err;
    // Every backup of the last 24 hours is kept.
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 2) << list.out;
    EXPECT_EQ(check().code, 0);

    const std::string config = box.configDir + "/brindlewick-tmutil/config.plist";
    // Read after both backups, so that whatever they wrote or now report is covered.
    for (const std::string &text :
         {box.readFile(config), box.log(), box.tmutil({"status"}).out,
          box.tmutil({"status", "-X"}).out, box.tmutil({"destinationinfo"}).out,
          box.readFile(box.stateDir + "/brindlewick-tmutil/history.plist"), list.out, list.err})
        EXPECT_EQ(leakedForm(text, kServerPassword), "") << text;
    // The secret store holds it, readable by its owner only.
    EXPECT_TRUE(fs::exists(box.configDir + "/brindlewick-tmutil/passwords"));
}

TEST_F(RestDestination, AppendOnlyServerKeepsEverythingAndTheBackupSucceeds)
{
    startServer({.appendOnly = true});
    box.setDestination(address());
    // At this point there are no old snapshots to thin, so the one refusal counted below comes
    // from the next backup.
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    // Two old snapshots of this machine in one week: thinning would remove one of them.
    for (const char *time : {"2020-01-06 10:00:00", "2020-01-07 10:00:00"})
        ASSERT_EQ(box.restic(address(), {"backup", "--tag", "brindlewick", "--time", time,
                                         box.home + "/Documents"})
                      .code,
                  0);
    // The first backup and the two old snapshots make 3; after the next backup 4 are expected,
    // since none may go.
    const size_t before = box.snapshotTimes(address()).size();

    auto r = box.tmutil({"startbackup", "--block"});
    EXPECT_EQ(r.code, 0) << box.log();
    const std::string log = box.log();
    // Each search starts one character past the last hit. A count of 1 means the refusal was
    // reported once, even if restic printed it for several files.
    size_t lines = 0;
    for (size_t at = log.find("is append-only"); at != std::string::npos;
         at = log.find("is append-only", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
    // thin() treats a refusal apart from a failure and has a log line of its own for it.
    EXPECT_EQ(log.find("Thinning failed"), std::string::npos) << log;
    EXPECT_EQ(box.snapshotTimes(address()).size(), before + 1);
    // thin() records the refusal in the history, and later commands must still show it.
    EXPECT_NE(box.tmutil({"status"}).out.find("append-only"), std::string::npos);
    EXPECT_NE(box.tmutil({"destinationinfo", "-X"}).out.find("<key>AppendOnly</key>"),
              std::string::npos);
    EXPECT_EQ(check().code, 0);
}

} // namespace
