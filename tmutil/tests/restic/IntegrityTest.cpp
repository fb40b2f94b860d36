// A backup that does not reach its repository never reads as done, an interrupted first
// creation heals, the stand-in's own files read safely, and stale restic locks do not block.
#include "Sandbox.h"

#include "../support/Wait.h"

#include "Failure.h"
#include "Fs.h"
#include "Process.h"

#include <csignal>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using tmutil::test::Sandbox;
namespace pl = tmutil::pl;
namespace fs = tmutil::fs;
namespace stdfs = std::filesystem;

namespace {

// The settings lie in the configuration folder; the other names are looked up in the state folder.
std::string ownFile(const Sandbox &box, const std::string &name)
{
    return (name == "config.plist" ? box.configDir : box.stateDir) + "/brindlewick-tmutil/" + name;
}

// Counts at any depth. A missing folder and one that holds nothing but folders both give 0, so a
// caller who needs the folder to exist must check that separately.
int regularFilesBelow(const std::string &folder)
{
    int n = 0;
    std::error_code ec;
    if (!stdfs::exists(folder, ec))
        return 0;
    for (const auto &e : stdfs::recursive_directory_iterator(folder, ec))
        n += e.is_regular_file(ec) ? 1 : 0;
    return n;
}

// A missing or unreadable history gives an empty string, which fails the comparison in the test
// instead of stopping it with a crash.
std::string lastResult(const Sandbox &box)
{
    auto h = fs::readFile(ownFile(box, "history.plist"));
    pl::Ptr doc = h ? pl::parse(*h) : nullptr;
    return doc ? pl::getString(doc.get(), "LastResult") : "";
}

// restic started in the background on `repo`, killed with SIGKILL as soon as `ready` holds
// (checked every 2 ms, for at most 20 s). False when restic ended before.
bool killResticWhen(const Sandbox &box, const std::string &repo,
                    const std::vector<std::string> &args, const std::function<bool()> &ready)
{
    const std::string pwFile = box.root + "/restic-password";
    fs::writeAtomic(pwFile, std::string(Sandbox::kPassword) + "\n", 0600);
    tmutil::proc::SpawnOptions o;
    // The password file keeps restic from asking for a password, and the cache folder inside the
    // sandbox keeps it away from the user's own cache.
    o.argv = {tmutil::proc::findInPath("restic"),
              "--repo",
              repo,
              "--password-file",
              pwFile,
              "--cache-dir",
              box.root + "/restic-cache"};
    o.argv.insert(o.argv.end(), args.begin(), args.end());
    pid_t pid = tmutil::proc::spawn(o);
    bool killed = false;
    for (int i = 0; i < 10000 && !killed; ++i) {
        // The condition is asked before looking whether restic has ended. An ended process keeps
        // its pid until it is waited for, so the signal cannot hit a stranger, but true may also
        // come back for a restic that had just finished. Callers therefore look at the disk again.
        if (ready()) {
            ::kill(pid, SIGKILL);
            killed = true;
        } else if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            // The waitpid above has already collected the process, so it must not be waited for
            // again.
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    // Time ran out: restic is stopped all the same, or the wait below could last until it ends by
    // itself, and false is returned.
    if (!killed)
        ::kill(pid, SIGKILL);
    tmutil::proc::wait(pid);
    return killed;
}

// A lock restic has finished writing (not one of its "-tmp-" files, which no restic reads).
bool hasLock(const std::string &repo)
{
    std::error_code ec;
    // If the locks folder cannot be opened, the error code leaves an iterator with no entries, and
    // the answer is false.
    for (const auto &e : stdfs::directory_iterator(repo + "/locks", ec))
        if (e.path().filename().string().size() == 64)
            return true;
    return false;
}

} // namespace

// Takes the repository away in the middle of a copy, checks what is left in both places, then puts
// it back and expects an ordinary backup.
TEST(Integrity, DestinationThatVanishesWhileCopyingFailsAndLeavesNothingBeside)
{
    Sandbox box;
    // 1.5 MiB of random data, which does not compress. With the upload limit below, the copy lasts
    // long enough to be caught under way.
    box.writeRandomFile("Pictures/big.raw", 3 << 19);
    box.setDestination(box.repo);
    ASSERT_EQ(box.tmutil({"setuploadlimit", "256"}).code, 0);
    // Started without --block, so the command returns while the backup runs and the test can act
    // during the copy.
    ASSERT_EQ(box.tmutil({"startbackup"}).code, 0);
    ASSERT_TRUE(box.waitForPhase("Copying", 30s)) << box.log();

    // The disk goes; its mount point stays.
    const std::string away = box.root + "/repos/unplugged";
    ASSERT_EQ(::rename(box.repo.c_str(), away.c_str()), 0);
    ASSERT_TRUE(box.waitUntilIdle(60s)) << box.log();

    EXPECT_EQ(lastResult(box), "Failed") << box.log();
    EXPECT_NE(box.log().find("went away during the backup"), std::string::npos) << box.log();
    // Folders that were made again at the old place are tolerated; files are not, since they would
    // be backup data lying outside the repository.
    EXPECT_EQ(regularFilesBelow(box.repo), 0) << "restic's writing beside the disk is left";
    // Reads the moved repository without locking it, so a lock left by the broken backup cannot
    // get in the way.
    Sandbox::Result check = box.restic(away, {"check", "--no-lock"});
    EXPECT_EQ(check.code, 0) << check.out << check.err;
    // Data may have been copied, but no snapshot may exist that would look like a finished backup.
    EXPECT_TRUE(box.snapshotTimes(away).empty());

    // Back in place, the next backup works and is the one that counts.
    std::error_code ec;
    // Clears whatever was left at the old place, because a folder cannot be renamed onto one that
    // is not empty.
    stdfs::remove_all(box.repo, ec);
    ASSERT_EQ(::rename(away.c_str(), box.repo.c_str()), 0);
    ASSERT_EQ(box.tmutil({"setuploadlimit", "0"}).code, 0);
    EXPECT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    EXPECT_EQ(box.snapshotTimes(box.repo).size(), 1u);
}

// The identity of the repository is kept in the settings, so the guard must hold when the history
// can no longer tell that a backup was ever made.
TEST(Integrity, RepositoryIdGuardsTheDestinationEvenWithoutHistory)
{
    Sandbox box;
    box.setDestination(box.repo);
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    EXPECT_NE(box.readFile(ownFile(box, "config.plist")).find("<key>RepositoryID</key>"),
              std::string::npos);
    const std::string away = box.root + "/repos/unplugged";
    ASSERT_EQ(::rename(box.repo.c_str(), away.c_str()), 0);

    // The second text needs its length of 29 (21 characters, the NUL, then 7), because a string
    // built from the pointer alone would end at the NUL.
    const std::vector<std::pair<const char *, std::string>> histories = {
        {"truncated", box.readFile(ownFile(box, "history.plist")).substr(0, 120)},
        {"NUL inside", std::string("<?xml version=\"1.0\"?>\0<plist>", 29)},
        {"empty", ""},
    };
    for (const auto &[what, content] : histories) {
        fs::writeAtomic(ownFile(box, "history.plist"), content);
        Sandbox::Result r = box.tmutil({"startbackup", "--block"});
        EXPECT_EQ(r.code, 1) << what;
        EXPECT_NE(r.err.find("is missing (is its disk mounted?)"), std::string::npos) << what;
        // Making a new repository here would fill the empty mount point of an absent disk, so
        // nothing may be created.
        EXPECT_FALSE(fs::exists(box.repo)) << what;
    }

    // Another repository at the same place is not taken for this destination's.
    ASSERT_EQ(box.restic(box.repo, {"init"}).code, 0);
    // The history is still the empty file from the last round. The new repository has an id of its
    // own, so the stored RepositoryID is what gives it away.
    Sandbox::Result r = box.tmutil({"startbackup", "--block"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("now holds another restic repository"), std::string::npos) << r.err;
    EXPECT_TRUE(box.snapshotTimes(box.repo).empty());
}

// Produces the folders of an unfinished restic init without any file in them, and expects the next
// backup to complete the creation.
TEST(Integrity, FirstCreationKilledMidwayIsMadeAgain)
{
    Sandbox box;
    box.storeDestination(box.repo); // a destination whose first backup makes its repository
    bool skeleton = false;
    // The moment between the last folder and the first file is short, so up to five tries are
    // made, each from an empty place.
    for (int attempt = 0; attempt < 5 && !skeleton; ++attempt) {
        std::error_code ec;
        stdfs::remove_all(box.repo, ec);
        // The result is not used: whether the kill came in time is judged below by what lies on
        // the disk.
        killResticWhen(box, box.repo, {"init"}, [&] {
            return fs::isDirectory(box.repo + "/keys") && fs::isDirectory(box.repo + "/data/ff");
        });
        skeleton = regularFilesBelow(box.repo) == 0 && fs::isDirectory(box.repo + "/data/ff");
    }
    ASSERT_TRUE(skeleton) << "restic init was never caught before its first file";

    Sandbox::Result r = box.tmutil({"startbackup", "--block"});
    EXPECT_EQ(r.code, 0) << box.log();
    EXPECT_NE(box.log().find("interrupted creation"), std::string::npos) << box.log();
    EXPECT_EQ(box.snapshotTimes(box.repo).size(), 1u);
    EXPECT_EQ(box.restic(box.repo, {"check"}).code, 0);
}

TEST(Integrity, FolderWithMoreThanAnEmptyLayoutIsStillRefused)
{
    // Two of these lie where restic keeps its own files and have names of the same length, so a
    // file in a familiar place must count as content too.
    const std::vector<std::pair<const char *, std::string>> extras = {
        {"a file of the user's", "precious.txt"},
        {"a key file", "keys/" + std::string(64, 'a')},
        {"a data file", "data/00/" + std::string(64, 'b')},
        {"a foreign folder", "Photos/x.jpg"},
    };
    for (const auto &[what, extra] : extras) {
        Sandbox box;
        // The bare folders alone are what the test before this one expects to be repaired; the
        // extra file is what has to turn that into a refusal.
        for (const char *d : {"data/00", "data/ff", "index", "keys", "locks", "snapshots"})
            fs::ensureDir(box.repo + "/" + d);
        // The path is taken from the home folder, so "../repos/main/" leads to box.repo, where the
        // file is read back below.
        box.writeFile("../repos/main/" + extra, "keep me\n");
        Sandbox::Result set =
            box.tmutil({"setdestination", "-p", box.repo}, std::string(Sandbox::kPassword) + "\n");
        EXPECT_EQ(set.code, tmutil::ExitNotARepository) << what;
        // Stores the destination although setdestination has just refused it, so that startbackup
        // has to find the problem itself.
        box.storeDestination(box.repo);
        Sandbox::Result r = box.tmutil({"startbackup", "--block"});
        EXPECT_EQ(r.code, 1) << what;
        EXPECT_NE(r.err.find("is not empty and holds no restic repository"), std::string::npos)
            << what << ": " << r.err;
        // The refusal must come before anything is cleared away, so the file still has its
        // content.
        EXPECT_EQ(box.readFile(box.repo + "/" + extra), "keep me\n") << what;
    }
}

TEST(Integrity, NulByteInEachOwnFileReadsAsCorrupt)
{
    const std::string nul = std::string("<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>"
                                        "<key>Running</key><integer>1</integer><key>BackupPhase"
                                        "</key><string>Co\0py</string><key>LastResult</key>"
                                        "<string>Com\0pleted</string><key>Destinations</key>"
                                        "<array/></dict></plist>",
                                        196);
    // Makes sure that the NUL bytes really are in the text; without an explicit length the string
    // would have ended at the first one.
    ASSERT_NE(nul.find('\0'), std::string::npos);
    for (const char *file : {"status.plist", "history.plist", "config.plist", "backups.plist"}) {
        Sandbox box;
        // Done before the damage, so that a good config.plist exists and is then overwritten in
        // the round that tests it.
        box.setDestination(box.repo);
        fs::ensureDir(box.stateDir + "/brindlewick-tmutil");
        fs::writeAtomic(ownFile(box, file), nul);

        // The damaged text says that a backup is running. Status must still succeed and report
        // none, whichever file holds it.
        Sandbox::Result status = box.tmutil({"status", "-X"});
        EXPECT_EQ(status.code, 0) << file << ": " << status.err;
        pl::Ptr doc = pl::parse(status.out);
        ASSERT_TRUE(doc) << file;
        EXPECT_EQ(Sandbox::runningOf(doc.get()), 0) << file;

        Sandbox::Result start = box.tmutil({"startbackup", "--block"});
        // Without readable settings there is no destination to use, so the command fails and names
        // the file. Damage to the other three must not stop a backup.
        if (std::string(file) == "config.plist") {
            EXPECT_EQ(start.code, 1) << start.err;
            EXPECT_NE(start.err.find(ownFile(box, file)), std::string::npos) << start.err;
        } else {
            EXPECT_EQ(start.code, 0) << file << ": " << start.err << box.log();
            EXPECT_EQ(box.snapshotTimes(box.repo).size(), 1u) << file;
        }
    }
}

TEST(Integrity, StaleLocksOfAKilledResticDoNotBlock)
{
    // A killed backup leaves a shared lock (thinning needs the repository alone); a killed
    // prune an exclusive one (every backup is blocked).
    const std::vector<std::pair<const char *, std::vector<std::string>>> killed = {
        {"backup", {"backup", "--limit-upload", "64"}},
        {"prune", {"prune"}},
    };
    // Filled with zeros and passed one byte short, so the name stays terminated even if it is cut
    // off.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    for (const auto &[what, args] : killed) {
        Sandbox box;
        box.setDestination(box.repo);
        ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
        // Two old snapshots in one week, so that the next backup has one to thin.
        for (const char *time : {"2020-01-06 10:00:00", "2020-01-07 10:00:00"})
            ASSERT_EQ(box.restic(box.repo, {"backup", "--tag", "brindlewick", "--host", host,
                                            "--time", time, box.home + "/Documents"})
                          .code,
                      0);
        // 1 MiB that is not in the repository yet. At restic's limit of 64 KiB per second it takes
        // about 16 seconds, time enough to see the lock and kill the backup.
        box.writeRandomFile("Pictures/big.raw", 1 << 20);
        std::vector<std::string> a = args;
        if (a[0] == "backup")
            a.push_back(box.home);
        bool locked = false;
        // The lock is looked for again after the kill, because restic may have removed it between
        // the first look and the signal.
        for (int attempt = 0; attempt < 5 && !locked; ++attempt)
            locked = killResticWhen(box, box.repo, a, [&] { return hasLock(box.repo); }) &&
                     hasLock(box.repo);
        ASSERT_TRUE(locked) << what;

        Sandbox::Result r = box.tmutil({"startbackup", "--block"});
        EXPECT_EQ(r.code, 0) << what << ": " << box.log();
        // Thinning needs the repository alone, so reaching its end shows that the old lock was out
        // of the way, the shared one included.
        EXPECT_NE(box.log().find("Thinning done."), std::string::npos) << what << box.log();
        EXPECT_FALSE(hasLock(box.repo)) << what;
    }
}

// Sets variables that restic itself obeys, each of which would lead it to another repository,
// password or cache if it were passed on.
TEST(Integrity, ResticVariablesOfTheUserDoNotRedirectAnyCommand)
{
    Sandbox box;
    box.setDestination(box.repo);
    const std::string elsewhere = box.root + "/elsewhere";
    fs::writeAtomic(elsewhere, box.root + "/repos/other\n");
    const std::vector<std::pair<const char *, std::string>> vars = {
        {"RESTIC_REPOSITORY_FILE", elsewhere},
        {"RESTIC_REPOSITORY", box.root + "/repos/other"},
        {"RESTIC_PASSWORD_COMMAND", "/bin/false"},
        {"RESTIC_PASSWORD", "wrong"},
        {"RESTIC_CACHE_DIR", box.root + "/other-cache"},
    };
    // Set in the test's own process, from which the commands inherit them. No ASSERT may stand
    // before they are unset, since it would leave the test with the variables still in place for
    // later ones.
    for (const auto &[name, value] : vars)
        ::setenv(name, value.c_str(), 1);
    Sandbox::Result backup = box.tmutil({"startbackup", "--block"});
    Sandbox::Result list = box.tmutil({"listbackups"});
    Sandbox::Result latest = box.tmutil({"latestbackup"});
    for (const auto &[name, value] : vars)
        ::unsetenv(name);
    EXPECT_EQ(backup.code, 0) << box.log();
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_EQ(latest.code, 0) << latest.err;
    // One backup has been made, so the full list and the latest entry must be the same text.
    EXPECT_EQ(list.out, latest.out);
    EXPECT_FALSE(fs::exists(box.root + "/repos/other"));
    EXPECT_FALSE(fs::exists(box.root + "/other-cache"));
}

namespace {

// The spaces around the path make it match as a whole field, so "/fuse" is not found in
// "/fuse-source". The kernel writes a space in a path as an escape, so a path with spaces would
// not be found.
bool mounted(const std::string &path)
{
    auto info = fs::readFile("/proc/self/mountinfo", 1 << 20);
    return info && info->find(" " + path + " ") != std::string::npos;
}

// A local folder served through `rclone mount`: a FUSE file system, whose files get their
// inode numbers from rclone. Unmounted and stopped when it goes.
struct FuseMount
{
    std::string point;
    // Stays -1 when rclone, /dev/fuse or fusermount is missing; ok() is then false and the
    // destructor has nothing to undo.
    pid_t pid = -1;
    FuseMount(const std::string &source, const std::string &mountPoint) : point(mountPoint)
    {
        const std::string rclone = tmutil::proc::findInPath("rclone");
        if (rclone.empty() || ::access("/dev/fuse", R_OK | W_OK) != 0 ||
            tmutil::proc::findInPath("fusermount").empty())
            return;
        fs::ensureDir(source);
        fs::ensureDir(point);
        tmutil::proc::SpawnOptions o;
        o.argv = {
            rclone,        "mount",           source,     point,      "--vfs-cache-mode", "writes",
            "--cache-dir", source + "-cache", "--config", "/dev/null"};
        pid = tmutil::proc::spawn(o);
        // The outcome of the wait is not kept. If the mount has not appeared after 60 seconds,
        // ok() looks again and reports it.
        tmutil::test::waitUntil([&] { return mounted(point); }, 60s);
    }
    bool ok() const { return pid > 0 && mounted(point); }
    ~FuseMount()
    {
        if (pid <= 0)
            return;
        // Unmounting comes before the signal, because a FUSE mount whose server is gone stays
        // behind as a dead mount point.
        tmutil::proc::run({tmutil::proc::findInPath("fusermount"), "-u", point}, "", 10000);
        ::kill(pid, SIGTERM);
        tmutil::proc::wait(pid);
    }
};

} // namespace

TEST(Integrity, RepositoryOnAFuseMountIsNotTakenForGone)
{
    Sandbox box;
    // Declared after the sandbox and so destroyed before it: the mount is gone by the time the
    // sandbox is.
    FuseMount mount(box.root + "/fuse-source", box.root + "/fuse");
    if (!mount.ok())
        GTEST_SKIP() << "no FUSE here (rclone mount, /dev/fuse, fusermount)";
    const std::string repo = mount.point + "/backups";
    box.setDestination(repo);
    // The second round meets a repository that already exists on the mount, and the new random
    // file gives each backup fresh data to write.
    for (int i = 0; i < 2; ++i) {
        box.writeRandomFile("Pictures/more" + std::to_string(i) + ".raw", 1 << 20);
        Sandbox::Result r = box.tmutil({"startbackup", "--block"});
        EXPECT_EQ(r.code, 0) << r.err << box.log();
    }
    EXPECT_EQ(lastResult(box), "Completed");
    // Every backup of the last 24 hours is kept.
    EXPECT_EQ(box.snapshotTimes(repo).size(), 2u) << box.log();
}
