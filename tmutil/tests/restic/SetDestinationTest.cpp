// setdestination -p opens the repository (or makes it) before it stores anything, and says
// why it could not in one line and an exit code of its own.
#include "Sandbox.h"

#include "Failure.h"
#include "Fs.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

using tmutil::test::Sandbox;
namespace pl = tmutil::pl;

namespace {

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

size_t destinationCount(const Sandbox &box)
{
    pl::Ptr doc = pl::parse(box.tmutil({"destinationinfo", "-X"}).out);
    return doc ? plist_array_get_size(plist_dict_get_item(doc.get(), "Destinations")) : 0;
}

} // namespace

namespace {

// The destination document less the free space, which other programs change meanwhile.
std::string destinations(const Sandbox &box)
{
    std::string doc = box.tmutil({"destinationinfo", "-X"}).out;
    const std::string key = "<key>FreeBytes</key>";
    for (size_t at = doc.find(key); at != std::string::npos; at = doc.find(key, at)) {
        size_t end = doc.find("</integer>", at);
        doc.erase(at, end == std::string::npos ? std::string::npos : end + 10 - at);
    }
    return doc;
}

} // namespace

TEST(SetDestination, CreatesOrOpensTheRepositoryBeforeStoringIt)
{
    Sandbox box;
    // A folder name with blanks and non-ASCII letters is one argument like any other.
    std::string odd = box.root + "/repos/Sicherung für \"Büro\" 2";
    Sandbox::Result r =
        box.tmutil({"setdestination", "-p", odd}, std::string(Sandbox::kPassword) + "\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Created the restic repository"), std::string::npos) << r.out;
    EXPECT_EQ(box.restic(odd, {"cat", "config"}).code, 0);
    std::string config = box.readFile(box.configDir + "/brindlewick-tmutil/config.plist");
    EXPECT_NE(config.find("<key>RepositoryID</key>"), std::string::npos) << config;

    // An existing repository is opened with its password and kept as it is.
    ASSERT_EQ(box.restic(box.repo, {"init"}).code, 0);
    r = box.tmutil({"setdestination", "-a", "-p", box.repo},
                   std::string(Sandbox::kPassword) + "\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Opened the restic repository"), std::string::npos) << r.out;
    EXPECT_EQ(destinationCount(box), 2u);

    // The empty layout a killed creation leaves (no file in it) is made again.
    std::string killed = box.root + "/repos/killed";
    ASSERT_EQ(box.restic(killed, {"init"}).code, 0);
    std::vector<std::string> files;
    for (const auto &e : std::filesystem::recursive_directory_iterator(killed))
        if (e.is_regular_file())
            files.push_back(e.path());
    for (const auto &f : files)
        std::filesystem::remove(f);
    r = box.tmutil({"setdestination", "-a", "-p", killed}, std::string(Sandbox::kPassword) + "\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Created"), std::string::npos) << r.out;

    // An empty folder is taken; without -a the others are replaced.
    tmutil::fs::ensureDir(box.root + "/repos/empty");
    box.setDestination(box.root + "/repos/empty");
    EXPECT_EQ(destinationCount(box), 1u);
    EXPECT_TRUE(tmutil::fs::exists(box.root + "/repos/empty/config"));
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
}

TEST(SetDestination, EachFailureHasItsLineAndCodeAndStoresNothing)
{
    Sandbox box;
    box.setDestination(box.repo);
    const std::string before = destinations(box);

    std::string other = box.root + "/repos/other";
    ASSERT_EQ(box.restic(other, {"init"}, "the other password").code, 0);
    box.writeFile("../repos/photos/cat.jpg", "meow\n");
    std::string unreachable =
        "rest:http://tester:hunter2@127.0.0.1:" + std::to_string(closedPort()) + "/laptop";

    struct Case
    {
        std::string target;
        int code;
        std::string says;
    };
    std::vector<Case> cases = {
        {other, tmutil::ExitWrongPassword, "password does not open"},
        {box.root + "/repos/photos", tmutil::ExitNotARepository, "holds no restic repository"},
        {box.root + "/unplugged/disk/backups", tmutil::ExitParentMissing, "does not exist"},
        {unreachable, tmutil::ExitUnreachable, "is not reachable"},
    };

    // A read-only file system stands for a folder the user may not write to (root may write
    // anywhere else).
    std::string readOnly = box.root + "/readonly";
    tmutil::fs::ensureDir(readOnly);
    bool mounted =
        ::geteuid() == 0 && ::mount("tmpfs", readOnly.c_str(), "tmpfs", MS_RDONLY, "size=1m") == 0;
    struct Unmount
    {
        std::string path;
        bool active;
        ~Unmount()
        {
            if (active)
                ::umount2(path.c_str(), MNT_DETACH);
        }
    } unmount{readOnly, mounted};
    if (mounted)
        cases.push_back({readOnly + "/repo", tmutil::ExitPermissionDenied, "Permission denied"});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        Sandbox::Result r =
            box.tmutil({"setdestination", "-p", c.target}, std::string(Sandbox::kPassword) + "\n");
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.find("hunter2"), std::string::npos) << r.err;
        EXPECT_EQ(destinations(box), before);
    }
    EXPECT_EQ(box.readFile(box.root + "/repos/photos/cat.jpg"), "meow\n");

    // --existing opens a repository but never makes one.
    std::string fresh = box.root + "/repos/fresh";
    Sandbox::Result r = box.tmutil({"setdestination", "-p", "--existing", fresh},
                                   std::string(Sandbox::kPassword) + "\n");
    EXPECT_EQ(r.code, tmutil::ExitNoRepositoryYet) << r.err;
    EXPECT_FALSE(tmutil::fs::exists(fresh));
    EXPECT_EQ(destinations(box), before);
    r = box.tmutil({"setdestination", "-p", "--existing", other}, "the other password\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(tmutil::fs::exists(box.root + "/unplugged"));
}
