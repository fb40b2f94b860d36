// `status -X` tells how the last backup ended, read from the history the worker leaves.
#include "Sandbox.h"

#include "Fs.h"
#include "Process.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace std::chrono_literals;
using tmutil::test::Sandbox;
namespace pl = tmutil::pl;

namespace {

struct LastResult
{
    bool present = false;
    int64_t exitStatus = -1;
    std::string message, destinationId;
    std::string reason = "-"; // "-": no Reason key
    bool hasDate = false, hasSuccessDate = false;
    int64_t filesCopied = -1, bytesCopied = -1;
};

LastResult lastResultOf(const Sandbox &box)
{
    LastResult r;
    pl::Ptr doc = box.status();
    plist_t d = doc ? plist_dict_get_item(doc.get(), "LastResult") : nullptr;
    if (!d || plist_get_node_type(d) != PLIST_DICT)
        return r;
    r.present = true;
    r.exitStatus = pl::getInt(d, "ExitStatus", -1);
    r.message = pl::getString(d, "Message");
    r.destinationId = pl::getString(d, "DestinationID");
    if (plist_dict_get_item(d, "Reason"))
        r.reason = pl::getString(d, "Reason");
    r.filesCopied = pl::getInt(d, "FilesCopied", -1);
    r.bytesCopied = pl::getInt(d, "BytesCopied", -1);
    plist_t date = plist_dict_get_item(d, "Date");
    r.hasDate = date && plist_get_node_type(date) == PLIST_DATE;
    r.hasSuccessDate = plist_dict_get_item(d, "LastSuccessDate") != nullptr;
    return r;
}

// `startbackup --block` with the fixture named `fixture` in restic's place (it runs the real
// one as REAL_RESTIC).
Sandbox::Result backUpWithFixture(const Sandbox &box, const std::string &fixture)
{
    const std::string real = tmutil::proc::findInPath("restic");
    const std::string bin = box.root + "/" + fixture + "-bin";
    tmutil::fs::ensureDir(bin);
    const std::string target = std::string(TMUTIL_FIXTURES_DIR) + "/" + fixture;
    if (::symlink(target.c_str(), (bin + "/restic").c_str()) != 0)
        return {};
    const std::string oldPath = std::getenv("PATH");
    ::setenv("REAL_RESTIC", real.c_str(), 1);
    ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    Sandbox::Result run = box.tmutil({"startbackup", "--block"});
    ::setenv("PATH", oldPath.c_str(), 1);
    ::unsetenv("REAL_RESTIC");
    return run;
}

} // namespace

// A repository whose password changed behind the stand-in's back fails, the right password
// mends it, a stopped backup says so; every time the record is one line without the secret.
TEST(LastResult, FailedGoodAndStopped)
{
    Sandbox box;
    EXPECT_FALSE(lastResultOf(box).present); // no backup has ended yet
    box.writeFile("Documents/a.txt", "a");
    box.setDestination(box.repo);
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    ASSERT_EQ(lastResultOf(box).exitStatus, 0);
    EXPECT_EQ(lastResultOf(box).reason, "-");
    // The backup's own counts: at least the one file and its byte.
    EXPECT_GE(lastResultOf(box).filesCopied, 1);
    EXPECT_GE(lastResultOf(box).bytesCopied, 1);

    const std::string newPassword = "a changed password";
    const std::string passwordFile = box.root + "/new-password";
    std::ofstream(passwordFile) << newPassword << "\n";
    ASSERT_EQ(box.restic(box.repo, {"key", "passwd", "--new-password-file", passwordFile}).code, 0);

    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 1);
    LastResult failed = lastResultOf(box);
    EXPECT_EQ(failed.exitStatus, 1);
    EXPECT_EQ(failed.reason, "WrongPassword");
    EXPECT_EQ(failed.filesCopied, -1); // no snapshot, no counts
    EXPECT_TRUE(failed.hasDate);
    EXPECT_TRUE(failed.hasSuccessDate); // the earlier good backup
    EXPECT_NE(failed.message.find("password"), std::string::npos) << failed.message;
    EXPECT_EQ(failed.message.find('\n'), std::string::npos);
    EXPECT_EQ(failed.message.find(Sandbox::kPassword), std::string::npos);
    EXPECT_LE(failed.message.size(), 404u);
    EXPECT_FALSE(failed.destinationId.empty());

    box.setDestination(box.repo, newPassword);
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    LastResult good = lastResultOf(box);
    EXPECT_EQ(good.exitStatus, 0);
    EXPECT_NE(good.message.find("saved"), std::string::npos) << good.message;

    // The slow backup sets the destination with the first password: give it back.
    std::ofstream(box.root + "/old-password") << Sandbox::kPassword << "\n";
    ASSERT_EQ(box.restic(box.repo,
                         {"key", "passwd", "--new-password-file", box.root + "/old-password"},
                         newPassword)
                  .code,
              0);
    ASSERT_TRUE(box.startSlowBackup()) << box.log();
    ASSERT_EQ(box.tmutil({"stopbackup"}).code, 0);
    ASSERT_TRUE(box.waitUntilIdle(30s)) << box.log();
    EXPECT_EQ(lastResultOf(box).exitStatus, 130) << box.log();
    EXPECT_EQ(lastResultOf(box).reason, "-");
    EXPECT_EQ(lastResultOf(box).filesCopied, -1);
}

// restic can end a backup as incomplete without naming a file: the record then gives no count
// (it read "0 files could not be read"), and the snapshot still counts as made.
TEST(LastResult, IncompleteWithoutNamedFilesGivesNoCount)
{
    Sandbox box;
    box.writeFile("Documents/a.txt", "a");
    box.setDestination(box.repo);

    Sandbox::Result run = backUpWithFixture(box, "restic-incomplete");

    EXPECT_EQ(run.code, 3) << run.err << box.log();
    LastResult r = lastResultOf(box);
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_EQ(r.reason, "UnreadableFiles");
    EXPECT_NE(r.message.find("saved"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("Some files could not be read"), std::string::npos) << r.message;
    EXPECT_EQ(r.message.find("0 files"), std::string::npos) << r.message;
    pl::Ptr doc = box.status();
    plist_t d = doc ? plist_dict_get_item(doc.get(), "LastResult") : nullptr;
    EXPECT_EQ(d ? plist_dict_get_item(d, "UnreadableFiles") : nullptr, nullptr);
    EXPECT_EQ(box.snapshotTimes(box.repo).size(), 1u);
}

// A start refused for want of a destination is what the app reads as the last result, with
// its cause; once a destination is set, the result from before shows again.
TEST(LastResult, StartWithoutDestinationIsRefusedWithItsCause)
{
    Sandbox box;
    box.writeFile("Documents/a.txt", "a");
    box.setDestination(box.repo);
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    pl::Ptr info = pl::parse(box.tmutil({"destinationinfo", "-X"}).out);
    const std::string id = pl::getString(
        plist_array_get_item(plist_dict_get_item(info.get(), "Destinations"), 0), "ID");
    ASSERT_EQ(box.tmutil({"removedestination", id}).code, 0);

    Sandbox::Result r = box.tmutil({"startbackup"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("No backup destination is configured"), std::string::npos) << r.err;
    LastResult refused = lastResultOf(box);
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.reason, "NoDestination");
    EXPECT_TRUE(refused.hasDate);
    EXPECT_TRUE(refused.hasSuccessDate);
    EXPECT_EQ(refused.destinationId, "");
    EXPECT_NE(refused.message.find("No backup destination is configured"), std::string::npos);

    box.setDestination(box.repo);
    LastResult after = lastResultOf(box);
    EXPECT_EQ(after.exitStatus, 0);
    EXPECT_EQ(after.reason, "-");
}

// restic 0.14 names what it could not read on standard error: the file is counted and logged
// with its cause, and the snapshot counts as made.
TEST(LastResult, UnreadableFileIsCountedAndLogged)
{
    Sandbox box;
    box.writeFile("Documents/a.txt", "a");
    box.writeFile("Documents/b.txt", "b");
    box.setDestination(box.repo);
    const std::string unreadable = box.home + "/Documents/b.txt";
    ::setenv("UNREADABLE", unreadable.c_str(), 1);
    Sandbox::Result run = backUpWithFixture(box, "restic-unreadable");
    ::unsetenv("UNREADABLE");

    EXPECT_EQ(run.code, 3) << run.err << box.log();
    LastResult r = lastResultOf(box);
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_EQ(r.reason, "UnreadableFiles");
    EXPECT_NE(r.message.find("1 file could not be read: " + box.home + "/Documents/b.txt"),
              std::string::npos)
        << r.message;
    pl::Ptr doc = box.status();
    EXPECT_EQ(pl::getInt(plist_dict_get_item(doc.get(), "LastResult"), "UnreadableFiles"), 1);
    EXPECT_NE(box.log().find("restic could not back up " + unreadable +
                             " (archival): open: Permission denied"),
              std::string::npos)
        << box.log();
    EXPECT_EQ(box.snapshotTimes(box.repo).size(), 1u);
}
