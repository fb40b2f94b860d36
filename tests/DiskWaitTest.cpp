#include "scheduler/BackupScheduler.h"
#include "scheduler/DiskWait.h"
#include "timemachine/ToolClient.h"
#include "app/HWAppDelegate.h"
#include "health/BackupHealth.h"
#include "platform/UserDefaults.h"
#include "statusmenu/StatusMenu.h"
#include "tests/support/StatusMenuHarness.h"

#include <gtest/gtest.h>

namespace {

// The harness's clock starts at 2026-06-15 10:00 local time.
const QByteArray tenDaysAgo = "<date>2026-06-05T10:00:00Z</date>";

QByteArray diskAwayResult()
{
    return "<key>LastResult</key><dict><key>Date</key><date>2026-06-15T07:59:00Z</date>"
           "<key>ExitStatus</key><integer>4</integer><key>Reason</key><string>DiskAway</string>"
           "<key>Message</key><string>Waiting for the backup disk BackupDisk.</string>"
           "<key>LastSuccessDate</key>" +
           tenDaysAgo + "</dict>";
}

QByteArray idleStatus(bool away)
{
    QByteArray body = "<key>Running</key><integer>0</integer>" + diskAwayResult();
    if (away)
        body += "<key>DestinationAway</key><true/>"
                "<key>DestinationAwayName</key><string>BackupDisk</string>"
                "<key>DestinationAwayID</key><string>D1</string>";
    return propertyListDocument(body);
}

// A stand-in controller with its status menu, whose next backup's disk is unplugged.
class DiskWaitTest : public testing::Test
{
protected:
    DiskWaitTest()
    {
        test.defaults->setBool(false, PreferenceKey::FirstStart);
        test.defaults->setInteger(60, PreferenceKey::BackupTimeInterval);
        test.defaults->setInteger(3, PreferenceKey::OverdueDays);
        controller.toolClient->setToolFound(true);
        controller.loadMainInterface();
        controller.awakeFromNib();
        tool.setDestinations(propertyListDocument(
            "<key>Destinations</key><array><dict><key>ID</key><string>D1</string>"
            "<key>Name</key><string>BackupDisk</string><key>Kind</key><string>Local</string>"
            "</dict></array>"));
        setDiskAway(true);
    }

    void setDiskAway(bool away)
    {
        tool.setStatus(idleStatus(away));
        tool.setAnswer({"startbackup"},
                       away ? "Waiting for the backup disk BackupDisk.\n" : "Started\n",
                       away ? 4 : 0);
    }
    // The due backup's start, refused while the disk is away.
    void dueTick()
    {
        test.defaults->setInteger(0, PreferenceKey::MinutesUntilNextBackup);
        controller.backupScheduler->tick();
        controller.updateStatus();
    }
    qsizetype starts() const { return tool.calls().count("startbackup"); }

    TestPlatform test;
    Platform standIn = [this] {
        Platform p = test.platform();
        p.toolIsStandIn = true;
        return p;
    }();
    FakeTmutil tool;
    HWAppDelegate controller{standIn};
};

TEST_F(DiskWaitTest, AnAwayDiskIsWaitedForNotAFailure)
{
    dueTick();
    ASSERT_EQ(starts(), 1);
    EXPECT_EQ(controller.statusMenu->statusLines()[2]->text(),
              "Next Backup: waiting for BackupDisk");
    EXPECT_TRUE(controller.statusMenu->statusLines()[2]->isVisible());
    EXPECT_FALSE(controller.backupHealth->failing());
    EXPECT_TRUE(StatusMenuHarness::rendered(controller.statusMenu->trayItem().icon()) ==
                StatusMenuHarness::rendered(statusImageNamed("TMRotatingArrow")));
    // The overdue reminder still counts from the last backup that ended well; it is the one
    // notification.
    EXPECT_EQ(controller.backupHealth->overdueDays(), 10);
    ASSERT_EQ(test.notifier.notifications.size(), 1u);
    EXPECT_EQ(test.notifier.notifications[0].first, "Backup overdue");

    // Another refused start tells nothing new either.
    dueTick();
    EXPECT_FALSE(controller.backupHealth->failing());
    EXPECT_EQ(test.notifier.notifications.size(), 1u);
}

TEST_F(DiskWaitTest, TheDisksReturnStartsTheOwedBackup)
{
    struct Case
    {
        const char *name;
        bool startRefused; // a due start was refused while away
        bool mountNotice;  // the system told of the mount (else only the tick notices)
        qsizetype startsAfter;
    };
    for (const Case &c : {Case{"MountNotice", true, true, 2}, Case{"TickFallback", true, false, 2},
                          Case{"NothingOwed", false, true, 0}}) {
        SCOPED_TRACE(c.name);
        tool.clearCalls();
        setDiskAway(true);
        controller.updateStatus();
        if (c.startRefused)
            dueTick();
        test.defaults->setInteger(30, PreferenceKey::MinutesUntilNextBackup);
        // Another disk first: the status still says away, so nothing starts.
        test.diskMonitor.mount("/media/Other");
        EXPECT_EQ(starts(), c.startRefused ? 1 : 0);

        setDiskAway(false);
        if (c.mountNotice) {
            test.diskMonitor.mount("/media/BackupDisk");
        } else {
            // The status refresh between ticks, then the tick.
            controller.updateStatus();
            controller.backupScheduler->tick();
        }
        controller.updateStatus();
        EXPECT_EQ(starts(), c.startsAfter);
        EXPECT_NE(controller.statusMenu->statusLines()[2]->text(),
                  "Next Backup: waiting for BackupDisk");
        // Settled: a later tick or mount starts nothing more.
        test.diskMonitor.mount("/media/BackupDisk");
        controller.backupScheduler->tick();
        EXPECT_EQ(starts(), c.startsAfter);
        EXPECT_FALSE(controller.backupHealth->failing());
    }
}

} // namespace
