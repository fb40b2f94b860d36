// `status -X` tells how the last backup ended, read from the history the worker leaves.
#include "Sandbox.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using tmutil::test::Sandbox;
namespace pl = tmutil::pl;

namespace {

struct LastResult
{
    bool present = false;
    int64_t exitStatus = -1;
    std::string message, destinationId;
    bool hasDate = false, hasSuccessDate = false;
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
    plist_t date = plist_dict_get_item(d, "Date");
    r.hasDate = date && plist_get_node_type(date) == PLIST_DATE;
    r.hasSuccessDate = plist_dict_get_item(d, "LastSuccessDate") != nullptr;
    return r;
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

    const std::string newPassword = "a changed password";
    const std::string passwordFile = box.root + "/new-password";
    std::ofstream(passwordFile) << newPassword << "\n";
    ASSERT_EQ(box.restic(box.repo, {"key", "passwd", "--new-password-file", passwordFile}).code, 0);

    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 1);
    LastResult failed = lastResultOf(box);
    EXPECT_EQ(failed.exitStatus, 1);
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
}
