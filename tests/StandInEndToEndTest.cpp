/*
 * Runs whole backups through the app's scheduler, status menu, notifications and settings window,
 * with the tool as a separate process. SetUp points the environment into the temporary folder
 * before any process starts, since child processes inherit it, and sets the destination; TearDown
 * stops a running backup before it puts the environment back. Two kinds of time are in play:
 * runLoop.advance() moves the app's own timers, while the polling loops wait in real time for the
 * tool. The app learns of progress only when it is asked to refresh, so those loops call
 * updateStatus() or read the tool's status on each pass.
 */
#include "timemachine/ToolClient.h"
#include "scheduler/BackupCommands.h"
#include "app/HWAppDelegate.h"
#include "health/BackupHealth.h"
#include "platform/UserDefaults.h"
#include "settings/DestinationSetup.h"
#include "settings/PasswordEntryDialog.h"
#include "statusmenu/StatusImages.h"
#include "statusmenu/StatusMenu.h"
#include "tests/support/EventWait.h"
#include "tests/support/SettingsControls.h"
#include "tests/support/TestPlatform.h"

#include "statistics/CopyStatistics.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The app against the real tmutil stand-in and restic: a home folder to back up, the
// stand-in's folders and a repository, all in one temporary folder.
struct StandIn : testing::Test
{
    // Declared before the repository path, whose initializer uses it. The folder is removed when
    // the fixture is destroyed, after TearDown.
    QTemporaryDir world;
    QString repository = world.filePath("repos/main");
    // Names and former values share an index: savedValues[i] belongs to savedNames[i], so both
    // lists must grow together.
    QByteArrayList savedNames;
    QList<QByteArray> savedValues;

    void setEnvironment(const char *name, const QString &value)
    {
        // The former value has to be read before qputenv replaces it.
        savedNames.append(name);
        savedValues.append(qgetenv(name));
        qputenv(name, value.toLocal8Bit());
    }

    void SetUp() override
    {
        for (const char *folder : {"home/Documents", "config", "state", "cache", "run", "repos"})
            QDir().mkpath(world.filePath(folder));
        setEnvironment("HOME", world.filePath("home"));
        setEnvironment("XDG_CONFIG_HOME", world.filePath("config"));
        setEnvironment("XDG_STATE_HOME", world.filePath("state"));
        setEnvironment("XDG_CACHE_HOME", world.filePath("cache"));
        setEnvironment("XDG_RUNTIME_DIR", world.filePath("run"));
        // Saved by hand because setEnvironment() can only set a variable, and this one has to be
        // absent.
        savedNames.append("DBUS_SESSION_BUS_ADDRESS");
        savedValues.append(qgetenv("DBUS_SESSION_BUS_ADDRESS"));
        qunsetenv("DBUS_SESSION_BUS_ADDRESS"); // the password goes to the file store

        writeFile("Documents/letter.txt", "Dear restic,\n");
        // 3 << 20 is 3,145,728 bytes. fillRange() counts 32-bit words, hence the division by 4,
        // which gives 786,432. Random data hardly compresses, so the copy has real work to do, and
        // the fixed seed makes the same file on each run.
        QByteArray noise(3 << 20, '\0');
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        writeFile("Documents/scan.raw", noise);

        // The password goes in through standard input, not as an argument. Both commands must
        // succeed, or the tests would run without a destination or finish copying too fast to
        // watch.
        ASSERT_EQ(standIn({"setdestination", "-p", repository}, "a long test password\n"), 0);
        ASSERT_EQ(standIn({"setuploadlimit", "400"}), 0); // slow enough to see it copy
    }

    void TearDown() override
    {
        // Stopped while the variables still point into the temporary folder; after they are
        // restored, the command would look at other state than this test's.
        standIn({"stopbackup"});
        for (qsizetype i = 0; i < savedNames.size(); ++i)
            qputenv(savedNames[i], savedValues[i]);
    }

    void writeFile(const QString &relativeToHome, const QByteArray &content)
    {
        // Opening for writing creates the file but not its folder, so the folder must be one that
        // SetUp has made.
        QFile file(world.filePath("home/" + relativeToHome));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Runs one command of the tool to its end and gives its exit code, or -1 if it crashed, which
    // no caller can take for success.
    static int standIn(const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess process;
        process.start(QStringLiteral(BRINDLEWICK_STANDIN_TMUTIL), arguments);
        process.write(input);
        // Closing the channel gives the tool an end of input, so a command that reads a password
        // does not wait for more.
        process.closeWriteChannel();
        process.waitForFinished(60'000);
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

TEST_F(StandIn, ScheduledBackupIsShownWhileCopyingAndCountedAfterwards)
{
    TestPlatform test;
    test.tmutilPath = QStringLiteral(BRINDLEWICK_STANDIN_TMUTIL);
    test.defaults->setBool(false, PreferenceKey::FirstStart);
    // With no minutes left the backup is due at once, so a single simulated minute is enough to
    // start it.
    test.defaults->setInteger(0, PreferenceKey::MinutesUntilNextBackup);
    HWAppDelegate controller(test.platform());
    controller.loadMainInterface();
    controller.applicationDidFinishLaunching();
    ASSERT_TRUE(controller.toolClient->isToolFound());

    test.runLoop.advance(60s); // the first scheduler tick finds the backup due
    EXPECT_TRUE(test.log.lines.filter("startbackup returned:").size() == 1)
        << test.log.lines.join('\n').toStdString();
    // Checked before the wait for the copy: the date is expected once startbackup has returned,
    // not when the backup ends.
    EXPECT_NE(test.defaults->dateForKey(PreferenceKey::LastBackup), LastBackupSentinelDate());

    QStringList phasesShown;
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 90'000) {
        controller.updateStatus();
        const QString phase = controller.statusMenu->statusLines()[0]->text();
        // Only changes are recorded, so a phase seen in ten passes in a row appears once and the
        // list reads as the order of phases.
        if (phasesShown.isEmpty() || phasesShown.last() != phase)
            phasesShown.append(phase);
        // "No Backup running" can also show before the copy begins, so it ends the loop only after
        // copying has been seen.
        if (phasesShown.contains("Copying Data ...") && phase == "No Backup running")
            break;
        if (phase == "Copying Data ...") {
            EXPECT_TRUE(
                controller.statusMenu->statusLines()[2]->text().startsWith("Files Copied: "));
        }
        QThread::msleep(200);
    }
    EXPECT_TRUE(phasesShown.contains("Copying Data ...")) << phasesShown.join(" | ").toStdString();
    // The numbers below count a finished backup, so the test stops here if the last phase is
    // another one.
    ASSERT_EQ(phasesShown.last(), "No Backup running") << phasesShown.join(" | ").toStdString();

    EXPECT_GE(controller.statistics->filesLastBackup(), 1);
    // scan.raw alone has 3 << 20 bytes and cannot be shortened much, so a smaller number would
    // mean that it was not counted.
    EXPECT_GE(controller.statistics->bytesLastBackup(), 3 << 20);
    // This is the first backup counted for this account, so the total must equal the last one.
    EXPECT_EQ(controller.statistics->filesTotal(), controller.statistics->filesLastBackup());
    // The settings window is built when first opened, and shows the destination then.
    ASSERT_EQ(controller.settingsWindow->widget(), nullptr); // built when first needed
    ASSERT_NE(controller.settingsWindow->ensureBuilt(), nullptr);
    EXPECT_EQ(settingsControl<QLineEdit>(*controller.settingsWindow, "InfoVolumeType")->text(),
              "Local");
    EXPECT_EQ(settingsControl<QLineEdit>(*controller.settingsWindow, "InfoVolumeName")->text(),
              "main"); // the repository folder
    // Where the backups go, how much room is left and what they use, as the stand-in measured.
    EXPECT_EQ(settingsControl<QLineEdit>(*controller.settingsWindow, "InfoVolumeURL")->text(),
              repository);
    const auto shown = [&](const char *name) {
        return controller.settingsWindow->widget()->findChild<QLineEdit *>(name)->text();
    };
    // The sizes and dates depend on the machine and the moment, so only the placeholder "-" is
    // ruled out.
    EXPECT_NE(shown("InfoVolumeFree"), "-");
    EXPECT_NE(shown("InfoVolumeUsed"), "-");
    EXPECT_NE(shown("InfoOldestBackup"), "-");
    EXPECT_NE(shown("InfoLatestBackup"), "-");
    EXPECT_EQ(settingsControl<QGroupBox>(*controller.settingsWindow, "InfoDestinationBox")->title(),
              "Backup Destination Info");
}

// The repository's password is changed behind the stand-in's back: the scheduled backup fails
// and the app says so once; with the password mended, the next backup clears it all.
TEST_F(StandIn, FailedBackupIsShownUntilTheNextOneEndsWell)
{
    ASSERT_EQ(standIn({"setuploadlimit", "0"}), 0);
    // With --block the command returns when the backup has ended, so a good backup exists before
    // the password changes.
    ASSERT_EQ(standIn({"startbackup", "--block"}), 0);
    QFile oldPassword(world.filePath("old")), newPassword(world.filePath("new"));
    ASSERT_TRUE(oldPassword.open(QIODevice::WriteOnly) && newPassword.open(QIODevice::WriteOnly));
    oldPassword.write("a long test password\n");
    newPassword.write("a changed password\n");
    // Closing flushes the passwords to disk, where restic reads them as a separate process.
    oldPassword.close();
    newPassword.close();
    QProcess restic;
    // restic is called directly, so the repository takes the new password while the tool still
    // holds the old one.
    restic.start("restic", {"-q", "-r", repository, "--password-file", oldPassword.fileName(),
                            "key", "passwd", "--new-password-file", newPassword.fileName()});
    ASSERT_TRUE(restic.waitForFinished(60'000));
    ASSERT_EQ(restic.exitCode(), 0) << restic.readAllStandardError().toStdString();

    TestPlatform test;
    test.clock.setNow(QDateTime::currentDateTime()); // the stand-in dates its results for real
    test.tmutilPath = QStringLiteral(BRINDLEWICK_STANDIN_TMUTIL);
    test.defaults->setBool(false, PreferenceKey::FirstStart);
    test.defaults->setInteger(0, PreferenceKey::MinutesUntilNextBackup);
    HWAppDelegate controller(test.platform());
    controller.loadMainInterface();
    controller.awakeFromNib();
    controller.applicationDidFinishLaunching();
    QAction *healthLine = &controller.statusMenu->healthLineItem();
    // Icons cannot be compared with each other, so both are drawn at 22 by 22 and their pixels
    // compared.
    const auto shows = [&](const QString &image) {
        return controller.statusMenu->trayItem().icon().pixmap(22, 22).toImage() ==
               statusImageNamed(image).pixmap(22, 22).toImage();
    };
    // Refreshes until the backup has ended and the line reads as wanted.
    const auto refreshUntil = [&](const std::function<bool()> &done) {
        // Both conditions must hold in the same pass, since the health line may still show the
        // previous result while a backup runs. After 60 seconds it gives false, and the caller's
        // assertion then reports what was shown.
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < 60'000) {
            controller.updateStatus();
            if (controller.statusMenu->statusLines()[0]->text() == "No Backup running" && done())
                return true;
            QThread::msleep(200);
        }
        return false;
    };

    test.runLoop.advance(60s); // the scheduled backup starts, and fails in the background
    ASSERT_TRUE(refreshUntil([&] { return healthLine->isVisible(); }))
        << test.log.lines.join('\n').toStdString() << "\n"
        << controller.statusMenu->statusLines()[0]->text().toStdString() << "\n"
        << healthLine->text().toStdString();
    // The program's words for the cause the stand-in names; its own words are the details.
    EXPECT_TRUE(healthLine->text().startsWith("Last backup failed: The stored password no longer"))
        << healthLine->text().toStdString();
    EXPECT_TRUE(healthLine->toolTip().contains("Details: The repository password"))
        << healthLine->toolTip().toStdString();
    EXPECT_TRUE(shows("TMWarning"));
    // Each refresh reads the same failed result again; the count must stay at one, so a failure is
    // announced once and not once per refresh.
    for (int i = 0; i < 5; ++i)
        controller.updateStatus();
    ASSERT_EQ(test.notifier.notifications.size(), 1u);
    EXPECT_EQ(test.notifier.notifications.front().first, "Backup failed");
    EXPECT_TRUE(test.notifier.notifications.front().second.contains("password"));
    // The notice may speak of the password but must not contain it.
    EXPECT_FALSE(test.notifier.notifications.front().second.contains("a changed password"));
    // The number of actions is settled before front() reads one.
    ASSERT_EQ(test.notifier.actions.front().size(), 1);
    EXPECT_EQ(test.notifier.actions.front().front().label, "Enter Password...");

    // Naming the same repository again with the new password replaces the stored one. The failure
    // stays shown until a backup has ended well, so one is started next.
    ASSERT_EQ(standIn({"setdestination", "-p", repository}, "a changed password\n"), 0);
    controller.backupCommands->startBackup();
    ASSERT_TRUE(refreshUntil([&] { return !healthLine->isVisible(); }));
    EXPECT_TRUE(shows("TMRotatingArrow"));
    EXPECT_EQ(test.notifier.notifications.size(), 1u);
}

// The next backup's disk is unplugged: the app waits for it without a failure, and the
// disk's mount starts the owed backup.
TEST_F(StandIn, AnUnpluggedDiskIsWaitedForAndBackedUpToOnceMounted)
{
    const QString image = world.filePath("disk.img");
    const QString mountPoint = world.filePath("BackupDisk");
    QDir().mkpath(mountPoint);
    // True only if the program ended within a minute, did not crash and returned 0, so the steps
    // can be chained with &&.
    const auto run = [](const QString &program, const QStringList &arguments) {
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished(60'000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    };
    // Each step needs the one before: a 24 MB file, a file system in it, then the loop mount. -F
    // is needed because mkfs would otherwise question a target that is not a block device.
    const bool mounted = run("/usr/bin/truncate", {"-s", "24M", image}) &&
                         run("/sbin/mkfs.ext4", {"-q", "-F", image}) &&
                         run("/bin/mount", {"-o", "loop", image, mountPoint});
    if (!mounted)
        GTEST_SKIP() << "mounting a loop image needs root, mkfs.ext4 and a loop device";
    // The destructor also runs when an assertion leaves the test early, so the disk is unmounted
    // before the fixture removes the folder that holds it. If nothing is mounted by then, umount
    // fails and the result is ignored.
    struct Unmount
    {
        QString mountPoint;
        ~Unmount() { QProcess::execute("/bin/umount", {mountPoint}); }
    } unmountAtEnd{mountPoint};
    // The repository lies inside the mounted disk, so it disappears with the unmount below while
    // the mount point folder remains.
    ASSERT_EQ(
        standIn({"setdestination", "-p", mountPoint + "/brindlewick"}, "a long test password\n"),
        0);
    ASSERT_EQ(standIn({"setuploadlimit", "0"}), 0);
    // This is backup number one; the wait near the end looks for the second.
    ASSERT_EQ(standIn({"startbackup", "--block"}), 0);
    ASSERT_TRUE(run("/bin/umount", {mountPoint}));

    TestPlatform test;
    test.clock.setNow(QDateTime::currentDateTime()); // the stand-in dates its results for real
    test.tmutilPath = QStringLiteral(BRINDLEWICK_STANDIN_TMUTIL);
    test.defaults->setBool(false, PreferenceKey::FirstStart);
    test.defaults->setInteger(0, PreferenceKey::MinutesUntilNextBackup);
    Platform platform = test.platform();
    // Set before the controller is built from this copy of the platform.
    platform.toolIsStandIn = true;
    HWAppDelegate controller(platform);
    controller.loadMainInterface();
    controller.awakeFromNib();
    controller.applicationDidFinishLaunching();
    ASSERT_TRUE(controller.toolClient->isToolFound());

    test.runLoop.advance(60s); // the due backup is refused: its disk is away
    controller.updateStatus();
    EXPECT_EQ(controller.statusMenu->statusLines()[2]->text(),
              "Next Backup: waiting for brindlewick")
        << test.log.lines.join('\n').toStdString();
    EXPECT_FALSE(controller.backupHealth->failing());
    EXPECT_TRUE(test.notifier.notifications.empty());
    // A refused start must leave the date alone, or the missed backup would count as done.
    EXPECT_EQ(test.defaults->dateForKey(PreferenceKey::LastBackup), LastBackupSentinelDate());

    ASSERT_TRUE(run("/bin/mount", {"-o", "loop", image, mountPoint}));
    // The disk is really mounted first and only then reported, because the backup starts on this
    // call and needs the repository there. The date is checked right after, with no simulated time
    // passing in between.
    test.diskMonitor.mount(mountPoint);
    EXPECT_NE(test.defaults->dateForKey(PreferenceKey::LastBackup), LastBackupSentinelDate())
        << test.log.lines.join('\n').toStdString();
    // Counts the lines of the tool's list. trimmed() drops the final line break, which would
    // otherwise add an empty piece: two lines give 2, not 3.
    const auto backups = [] {
        QProcess process;
        process.start(QStringLiteral(BRINDLEWICK_STANDIN_TMUTIL), {"listbackups"});
        process.waitForFinished(60'000);
        return process.readAllStandardOutput().trimmed().split('\n').size();
    };
    QElapsedTimer elapsed;
    elapsed.start();
    // Waits for both signs: the menu may read idle before it has noticed the new backup, and a
    // backup may be listed while the tool is still finishing.
    while (
        elapsed.elapsed() < 90'000 &&
        (controller.statusMenu->statusLines()[0]->text() != "No Backup running" || backups() < 2)) {
        controller.updateStatus();
        QThread::msleep(200);
    }
    EXPECT_EQ(backups(), 2);
    EXPECT_EQ(controller.statusMenu->statusLines()[0]->text(), "No Backup running");
    EXPECT_NE(controller.statusMenu->statusLines()[2]->text(),
              "Next Backup: waiting for brindlewick");
    EXPECT_FALSE(controller.backupHealth->failing());
    EXPECT_TRUE(test.notifier.notifications.empty());
    // Sent before unmountAtEnd runs at the end of this body, since a process still using the disk
    // would keep it busy. TearDown's own stop comes after that.
    standIn({"stopbackup"});
}

// The password is changed behind the stand-in's back: the Info pane offers "Enter
// Password...", which says plainly when a password is wrong, stores the right one, and starts
// the backup that clears the failure.
TEST_F(StandIn, EnterPasswordTakesTheChangedPasswordAndClearsTheFailure)
{
    ASSERT_EQ(standIn({"setuploadlimit", "0"}), 0);
    QFile oldPassword(world.filePath("old")), newPassword(world.filePath("new"));
    ASSERT_TRUE(oldPassword.open(QIODevice::WriteOnly) && newPassword.open(QIODevice::WriteOnly));
    oldPassword.write("a long test password\n");
    newPassword.write("a changed password\n");
    oldPassword.close();
    newPassword.close();
    QProcess restic;
    restic.start("restic", {"-q", "-r", repository, "--password-file", oldPassword.fileName(),
                            "key", "passwd", "--new-password-file", newPassword.fileName()});
    ASSERT_TRUE(restic.waitForFinished(60'000));
    ASSERT_EQ(restic.exitCode(), 0) << restic.readAllStandardError().toStdString();
    // The tool still holds the old password, so this backup has to fail; its result is what makes
    // the pane offer the button.
    ASSERT_NE(standIn({"startbackup", "--block"}), 0);

    TestPlatform test;
    test.clock.setNow(QDateTime::currentDateTime());
    test.tmutilPath = QStringLiteral(BRINDLEWICK_STANDIN_TMUTIL);
    Platform platform = test.platform();
    platform.toolIsStandIn = true;
    HWAppDelegate controller(platform);
    // The app's start-up is not run here, so the tool is marked as found by hand and the pane is
    // built and refreshed directly.
    controller.toolClient->setToolFound(true);
    controller.settingsWindow->ensureBuilt();
    controller.settingsWindow->refreshInfo();
    DestinationSetup &setup = *controller.settingsWindow->findChild<DestinationSetup *>();
    ASSERT_TRUE(setup.passwordButton);
    // isHidden() tells whether the button itself was hidden. isVisible() would be false in any
    // case while the window has not been shown.
    ASSERT_FALSE(setup.passwordButton->isHidden());

    setup.passwordButton->click();
    PasswordEntryDialog *dialog = setup.passwordDialog;
    ASSERT_NE(dialog, nullptr);
    auto *field = dialog->findChild<QLineEdit *>("PasswordField");
    auto *apply = dialog->findChild<QPushButton *>("ApplyButton");
    auto *message = dialog->findChild<QLabel *>("MessageLabel");
    // A wrong password must leave the dialog open and the field enabled, so that another can be
    // typed into the same dialog.
    field->setText("a long test password"); // the old one: opens nothing now
    apply->click();
    ASSERT_TRUE(waitUntil([&] { return !dialog->isRunning(); }, 60s));
    EXPECT_TRUE(message->text().contains("not the password")) << message->text().toStdString();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(field->isEnabled());

    field->setText("a changed password");
    apply->click();
    // The dialog pointer becomes null once the password is accepted and the dialog goes away. The
    // message label belongs to the dialog and is read only if this wait fails, while the dialog
    // still exists.
    ASSERT_TRUE(waitUntil([&] { return !setup.passwordDialog; }, 60s))
        << message->text().toStdString();
    EXPECT_TRUE(setup.passwordButton->isHidden());

    // The backup started on success ends well, and the pane no longer offers the password.
    QElapsedTimer elapsed;
    elapsed.start();
    QVariantMap last;
    while (elapsed.elapsed() < 90'000) {
        // The tool is asked directly, without the menu. A status that cannot be read becomes an
        // empty map, and the result is judged together with the running state because an earlier
        // failure can still be recorded while the new backup runs.
        const QVariantMap status = controller.toolClient->status().value_or(QVariantMap());
        last = status.value("LastResult").toMap();
        if (status.value("Status") != "Running" && last.value("ExitStatus").toInt() == 0 &&
            !last.contains("Reason"))
            break;
        QThread::msleep(200);
    }
    EXPECT_EQ(last.value("ExitStatus").toInt(), 0)
        << last.value("Message").toString().toStdString();
    controller.settingsWindow->refreshInfo();
    EXPECT_TRUE(setup.passwordButton->isHidden());
    // The path follows from the XDG_STATE_HOME set in SetUp. If there is a log, the password that
    // was typed must not appear in it.
    QFile log(world.filePath("state/brindlewick-tmutil/backup.log"));
    if (log.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(log.readAll().contains("a changed password"));
    }
}

} // namespace
