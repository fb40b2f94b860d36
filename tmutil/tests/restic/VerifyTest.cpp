#include "Fs.h"
#include "Plist.h"
#include "Process.h"
#include "Sandbox.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace tmutil;
using namespace tmutil::test;
using namespace std::chrono_literals;

namespace {

std::vector<std::string> packFiles(const std::string &repo)
{
    std::vector<std::string> packs;
    for (int i = 0; i < 256; ++i) {
        char sub[8];
        std::snprintf(sub, sizeof sub, "/%02x", i);
        const std::string dir = repo + "/data" + sub;
        DIR *d = ::opendir(dir.c_str());
        if (!d)
            continue;
        while (dirent *e = ::readdir(d))
            if (e->d_name[0] != '.')
                packs.push_back(dir + "/" + e->d_name);
        ::closedir(d);
    }
    return packs;
}

// A repository of several backups, so that its packs fall into several parts.
void backUpSeveralTimes(Sandbox &box)
{
    box.setDestination(box.repo);
    for (int i = 0; i < 4; ++i) {
        box.writeRandomFile("Pictures/p" + std::to_string(i) + ".raw", 2'000'000);
        ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    }
}

// The nice value of a process (field 19 of /proc/PID/stat); -100 when it cannot be read.
int niceOf(int64_t pid)
{
    std::optional<std::string> stat =
        pid > 0 ? fs::readFile("/proc/" + std::to_string(pid) + "/stat", 4096) : std::nullopt;
    if (!stat || stat->rfind(')') == std::string::npos)
        return -100;
    std::istringstream fields(stat->substr(stat->rfind(')') + 1));
    std::string field;
    for (int i = 3; i <= 19 && fields >> field; ++i)
        if (i == 19)
            return std::stoi(field);
    return -100;
}

// A verification runs at the lowest CPU and disk priority: on a loaded machine it gets the
// processor only now and then, and a part that takes seconds on a quiet one takes minutes.
Sandbox::Result verifyChecksums(const Sandbox &box)
{
    return box.tmutil({"verifychecksums"}, "", 600'000);
}

plist_t lastVerification(const pl::Ptr &doc)
{
    return doc ? plist_dict_get_item(doc.get(), "LastVerification") : nullptr;
}

} // namespace

TEST(Verify, ARoundReadsEveryPackOnce)
{
    Sandbox box;
    backUpSeveralTimes(box);
    const size_t packs = packFiles(box.repo).size();
    ASSERT_GT(packs, 3u);
    EXPECT_EQ(lastVerification(box.status()), nullptr);

    long long read = 0;
    static const std::regex counts(R"((\d+) of (\d+) data packs read)");
    for (int run = 1; run <= 4; ++run) {
        Sandbox::Result r = verifyChecksums(box);
        ASSERT_EQ(r.code, 0) << r.out << r.err << box.log();
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.out, m, counts)) << r.out;
        read += std::stoll(m[1]);
        EXPECT_EQ(std::stoull(m[2]), packs);
        pl::Ptr doc = box.status();
        plist_t v = lastVerification(doc);
        ASSERT_TRUE(v);
        EXPECT_EQ(pl::getInt(v, "ExitStatus", -1), 0);
        EXPECT_EQ(pl::getInt(v, "PartsRead"), run);
        EXPECT_EQ(pl::getInt(v, "Parts"), 4);
        EXPECT_TRUE(plist_dict_get_item(v, "RoundStartDate"));
        EXPECT_EQ(plist_dict_get_item(v, "AllDataReadSinceDate") != nullptr, run == 4);
    }
    EXPECT_EQ(read, static_cast<long long>(packs));

    // The next round starts over.
    ASSERT_EQ(verifyChecksums(box).code, 0);
    pl::Ptr doc = box.status();
    plist_t v = lastVerification(doc);
    EXPECT_EQ(pl::getInt(v, "PartsRead"), 1);
    EXPECT_TRUE(plist_dict_get_item(v, "AllDataReadSinceDate"));
}

// The damage shows when its part is read, and stays shown while the other parts read clean.
TEST(Verify, ACorruptedPackIsFoundAndStaysReported)
{
    Sandbox box;
    backUpSeveralTimes(box);
    // The largest pack holds file data: a tree pack is read by every check, whatever slice of
    // the packs is checked.
    std::string victim;
    off_t largest = -1;
    for (const std::string &pack : packFiles(box.repo))
        if (const off_t size = fs::fileSize(pack).value_or(0); size > largest) {
            largest = size;
            victim = pack;
        }
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    std::string bytes = box.readFile(victim);
    ASSERT_GT(bytes.size(), 200u);
    bytes[100] ^= 0x5a;
    fs::writeAtomic(victim, bytes, 0600, false);

    // restic puts a pack in part (first byte of its ID mod parts) + 1.
    const std::string name = victim.substr(victim.rfind('/') + 1);
    const int expectedPart = std::stoi(name.substr(0, 2), nullptr, 16) % 4 + 1;
    int firstFailure = 0;
    for (int run = 1; run <= 4; ++run) {
        Sandbox::Result r = verifyChecksums(box);
        ASSERT_TRUE(r.code == 0 || r.code == 1) << r.code << r.err;
        if (r.code == 1 && firstFailure == 0)
            firstFailure = run;
        if (firstFailure == 0)
            continue;
        EXPECT_EQ(r.code, 1) << "run " << run;
        pl::Ptr doc = box.status();
        plist_t v = lastVerification(doc);
        EXPECT_EQ(pl::getInt(v, "ExitStatus"), 1) << "run " << run;
        const std::string message = pl::getString(v, "Message");
        EXPECT_NE(message.find("damaged data in part " + std::to_string(expectedPart)),
                  std::string::npos)
            << message;
    }
    EXPECT_EQ(firstFailure, expectedPart);
    EXPECT_NE(box.log().find("Pack ID does not match"), std::string::npos);
}

// The menu's cancel stops a verification as it stops a backup; its slice of the packs is read
// next time.
TEST(Verify, ShowsItsOwnPhaseAndStopsOnStopbackup)
{
    Sandbox box;
    box.setDestination(box.repo);
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0);

    const std::string bin = box.root + "/slow-bin";
    fs::ensureDir(bin);
    ASSERT_EQ(::symlink(TMUTIL_FIXTURES_DIR "/restic-slow-check", (bin + "/restic").c_str()), 0);
    const std::string oldPath = std::getenv("PATH");
    ::setenv("REAL_RESTIC", proc::findInPath("restic").c_str(), 1);
    ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    Sandbox::Result verify;
    std::thread run([&] { verify = verifyChecksums(box); });
    const bool sawPhase = box.waitForPhase("VerifyingChecksums", 60s);
    const int nice = niceOf(box.workerPid());
    Sandbox::Result stop = box.tmutil({"stopbackup"});
    run.join();
    ::setenv("PATH", oldPath.c_str(), 1);
    ::unsetenv("REAL_RESTIC");

    EXPECT_TRUE(sawPhase) << box.log();
    EXPECT_EQ(nice, 19) << "reading every pack runs at the lowest priority";
    EXPECT_EQ(stop.code, 0) << stop.err;
    EXPECT_EQ(verify.code, 130) << verify.out << verify.err << box.log();
    pl::Ptr doc = box.status();
    EXPECT_EQ(Sandbox::runningOf(doc.get()), 0);
    EXPECT_EQ(lastVerification(doc), nullptr); // a stop is no result
    // The last backup's result is untouched.
    plist_t last = plist_dict_get_item(doc.get(), "LastResult");
    EXPECT_EQ(pl::getInt(last, "ExitStatus", -1), 0);
}
