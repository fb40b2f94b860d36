// What goes wrong ends in a clear message, a non-running status and no damage to the
// repository or the configuration.
#include "Sandbox.h"

#include "Failure.h"
#include "Fs.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;
using tmutil::test::Sandbox;
namespace pl = tmutil::pl;

namespace {

// The configuration as the user set it: the repository ID the worker records once it has
// opened the repository is left out.
std::string configText(const Sandbox &box)
{
    std::string text = box.readFile(box.configDir + "/brindlewick-tmutil/config.plist");
    const std::string key = "<key>RepositoryID</key>";
    if (size_t at = text.find(key); at != std::string::npos) {
        size_t end = text.find("</string>", at);
        size_t lineStart = text.rfind('\n', at);
        text.erase(lineStart, end + 9 - lineStart);
    }
    return text;
}

// The cause `status -X` gives for the last result; "-" for none.
std::string reasonOf(const Sandbox &box)
{
    pl::Ptr doc = box.status();
    plist_t r = doc ? plist_dict_get_item(doc.get(), "LastResult") : nullptr;
    return r && plist_dict_get_item(r, "Reason") ? pl::getString(r, "Reason") : "-";
}

bool idle(const Sandbox &box)
{
    pl::Ptr doc = box.status();
    return doc && Sandbox::runningOf(doc.get()) == 0;
}

// A loopback port with nothing listening on it.
int closedPort()
{
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

} // namespace

TEST(Failure, WrongPassword)
{
    Sandbox box;
    ASSERT_EQ(box.restic(box.repo, {"init"}).code, 0);
    box.storeDestination(box.repo, "not the password");
    std::string config = configText(box);

    Sandbox::Result r = box.tmutil({"startbackup", "--block"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("password"), std::string::npos) << r.err;
    EXPECT_NE(box.log().find("The repository password for \"main\" is wrong"), std::string::npos)
        << box.log();
    EXPECT_EQ(box.log().find("not the password"), std::string::npos);
    EXPECT_EQ(reasonOf(box), "WrongPassword");
    EXPECT_TRUE(idle(box));
    EXPECT_EQ(configText(box), config);
    EXPECT_EQ(box.restic(box.repo, {"check"}).code, 0);
    EXPECT_TRUE(box.snapshotTimes(box.repo).empty());
}

TEST(Failure, UnreachableNetworkDestination)
{
    Sandbox box;
    std::string address =
        "rest:http://tester:hunter2@127.0.0.1:" + std::to_string(closedPort()) + "/laptop";
    box.storeDestination(address);
    std::string config = configText(box);
    Sandbox::Result r = box.tmutil({"startbackup", "--block"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(box.log().find("is not reachable"), std::string::npos) << box.log();
    EXPECT_EQ(box.log().find("hunter2"), std::string::npos) << box.log();
    EXPECT_EQ(r.err.find("hunter2"), std::string::npos) << r.err;
    EXPECT_EQ(reasonOf(box), "Unreachable");
    EXPECT_TRUE(idle(box));
    EXPECT_EQ(configText(box), config);
}

TEST(Failure, UnmountedDiskIsNotRecreated)
{
    Sandbox box;
    box.setDestination(box.repo);
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    std::string away = box.root + "/repos/unplugged";
    ASSERT_EQ(::rename(box.repo.c_str(), away.c_str()), 0);

    Sandbox::Result r = box.tmutil({"startbackup", "--block"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(box.log().find("is missing (is its disk mounted?)"), std::string::npos) << box.log();
    EXPECT_FALSE(tmutil::fs::exists(box.repo));
    EXPECT_EQ(reasonOf(box), "DiskAway");
    EXPECT_TRUE(idle(box));

    // A folder that is not a repository and not empty is not taken over either.
    box.writeFile("../repos/other/precious.txt", "keep me\n");
    box.storeDestination(box.root + "/repos/other");
    r = box.tmutil({"startbackup", "--block"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(box.log().find("is not empty and holds no restic repository"), std::string::npos);
    EXPECT_EQ(reasonOf(box), "Other");
    EXPECT_EQ(box.readFile(box.root + "/repos/other/precious.txt"), "keep me\n");
}

TEST(Failure, PasswordFileOthersCanReadIsRefused)
{
    Sandbox box;
    box.setDestination(box.repo);
    pl::Ptr doc = pl::parse(box.tmutil({"destinationinfo", "-X"}).out);
    std::string id = pl::getString(
        plist_array_get_item(plist_dict_get_item(doc.get(), "Destinations"), 0), "ID");
    std::string file = box.configDir + "/brindlewick-tmutil/passwords/" + id;
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);

    Sandbox::Result r = box.tmutil({"startbackup", "--block"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(box.log().find("Refusing the password file"), std::string::npos) << box.log();
    EXPECT_NE(box.log().find("chmod 600"), std::string::npos);
    EXPECT_EQ(reasonOf(box), "Other"); // a password entered again would not mend the mode
    Sandbox::Result list = box.tmutil({"listbackups"});
    EXPECT_EQ(list.code, 1);
    EXPECT_NE(list.err.find("0644"), std::string::npos) << list.err;
    EXPECT_TRUE(box.snapshotTimes(box.repo).empty());

    // One that is gone is mended by entering the password again, as a wrong one is.
    ASSERT_EQ(::unlink(file.c_str()), 0);
    EXPECT_EQ(box.tmutil({"startbackup", "--block"}).code, 1);
    EXPECT_EQ(reasonOf(box), "WrongPassword") << box.log();
}

TEST(Failure, FullDisk)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small file system";
    Sandbox box;
    std::string small = box.root + "/small";
    tmutil::fs::ensureDir(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    struct Unmount
    {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{small};

    box.writeRandomFile("Pictures/big.raw", 3 << 20);
    box.setDestination(small + "/repo");
    std::string config = configText(box);
    Sandbox::Result r = box.tmutil({"startbackup", "--block"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(box.log().find("is full"), std::string::npos) << box.log();
    EXPECT_EQ(reasonOf(box), "DiskFull");
    EXPECT_TRUE(idle(box));
    EXPECT_EQ(configText(box), config);
    EXPECT_EQ(box.restic(small + "/repo", {"check"}).code, 0);
}

// restic only says that its sftp session ended ("EOF", "read |0: file already closed"); the
// user is told why in ssh's words, when the destination is set and when a backup fails.
TEST(Failure, UnreachableSftpServerSaysWhyInSshsWords)
{
    Sandbox box;
    // The stand-in's own ssh configuration keeps the machine's user's out of the test.
    tmutil::fs::ensureDir(box.configDir + "/brindlewick-tmutil");
    tmutil::fs::writeAtomic(box.configDir + "/brindlewick-tmutil/ssh_config", "", 0600);
    const std::string port = std::to_string(closedPort());
    struct Case
    {
        std::string address, sshWords;
    };
    const Case cases[] = {
        {"sftp:tester@nosuchhost.invalid:/srv/repo",
         "Could not resolve hostname nosuchhost.invalid"},
        {"sftp://tester@127.0.0.1:" + port + "/srv/repo",
         "connect to host 127.0.0.1 port " + port + ": Connection refused"},
    };
    for (const Case &c : cases) {
        Sandbox::Result set =
            box.tmutil({"setdestination", "-p", c.address}, std::string(Sandbox::kPassword) + "\n");
        EXPECT_EQ(set.code, tmutil::ExitUnreachable) << set.err;
        EXPECT_NE(set.err.find("ssh said: " + c.sshWords), std::string::npos) << set.err;
        EXPECT_EQ(set.err.find("sftp session"), std::string::npos) << set.err;

        box.storeDestination(c.address);
        // The backups window's list of backups.
        Sandbox::Result listed = box.tmutil({"backupinfo", "-X"});
        EXPECT_NE(listed.code, 0);
        EXPECT_NE(listed.err.find("ssh said: " + c.sshWords), std::string::npos) << listed.err;

        Sandbox::Result r = box.tmutil({"startbackup", "--block"});
        EXPECT_EQ(r.code, 1);
        pl::Ptr doc = box.status();
        plist_t last = doc ? plist_dict_get_item(doc.get(), "LastResult") : nullptr;
        ASSERT_NE(last, nullptr) << c.address;
        const std::string message = pl::getString(last, "Message");
        EXPECT_NE(message.find("is not reachable. ssh said: " + c.sshWords), std::string::npos)
            << message;
        EXPECT_EQ(message.find("sftp session"), std::string::npos) << message;
        EXPECT_EQ(pl::getString(last, "Reason"), "Unreachable");
        EXPECT_TRUE(idle(box));
    }
}
