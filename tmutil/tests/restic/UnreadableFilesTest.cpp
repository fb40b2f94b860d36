#include "Fs.h"
#include "Plist.h"
#include "Process.h"
#include "Sandbox.h"

#include <algorithm>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tmutil;
using namespace tmutil::test;

namespace {

constexpr uid_t kNobody = 65534;

int chownToNobody(const char *path, const struct stat *, int, struct FTW *)
{
    return ::lchown(path, kNobody, kNobody);
}

} // namespace

// restic 0.14 reports a file it cannot open on standard error in a JSON form of its own; the
// last result names it. Root reads every file, so as root the backup runs as "nobody".
TEST(UnreadableFiles, LastResultNamesTheFilesResticCouldNotRead)
{
    Sandbox box;
    box.writeFile("Documents/secret.txt", "not for you\n");
    box.writeFile("Documents/also-secret.txt", "nor this\n");
    const std::string secret = box.home + "/Documents/secret.txt";
    const std::string alsoSecret = box.home + "/Documents/also-secret.txt";
    box.setDestination(box.repo);
    ASSERT_EQ(::chmod(secret.c_str(), 0), 0);
    ASSERT_EQ(::chmod(alsoSecret.c_str(), 0), 0);

    std::vector<std::string> argv = {TMUTIL_EXECUTABLE, "startbackup", "--block"};
    if (::geteuid() == 0) {
        const std::string setpriv = proc::findInPath("setpriv");
        if (setpriv.empty())
            GTEST_SKIP() << "setpriv (util-linux) is needed to run the backup as another user";
        ASSERT_EQ(::nftw(box.root.c_str(), chownToNobody, 64, FTW_PHYS), 0);
        argv.insert(argv.begin(), {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    proc::Result run = proc::run(argv, "", 90000);
    ASSERT_EQ(run.exitCode, 3) << run.out << run.err << box.log();

    pl::Ptr doc = box.status();
    ASSERT_TRUE(doc);
    plist_t last = plist_dict_get_item(doc.get(), "LastResult");
    ASSERT_TRUE(last);
    EXPECT_EQ(pl::getInt(last, "UnreadableFiles"), 2);
    std::vector<std::string> named = pl::getStrings(last, "UnreadablePaths");
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, (std::vector<std::string>{alsoSecret, secret}));
    const std::string message = pl::getString(last, "Message");
    EXPECT_NE(message.find("2 files could not be read: "), std::string::npos) << message;
    EXPECT_NE(message.find(secret), std::string::npos) << message;
    EXPECT_EQ(message.find("named none"), std::string::npos) << message;
}
