// The settings window's keeping and checking controls, the Info pane's room and the login
// item's note, through real widgets offscreen against the fixture tool.
#include "platform/Formatters.h"
#include "tests/support/EventWait.h"
#include "tests/support/SettingsFixture.h"

#include "platform/Preferences.h"
#include "platform/UserDefaults.h"
#include "settings/FilesPane.h"
#include "settings/KeepingTexts.h"

#include <QLabel>
#include <QTabWidget>

namespace {

using namespace PreferenceKey;

const QString kept = QStringLiteral(
    "Every backup of the last 24 hours is kept, then one a day for a month, then one a week ");

TEST(KeepingTexts, RetentionSentenceForEachBound)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"unlimited", "until the disk is full."}, {"1y", "for at most 1 year."},
        {"6m", "for at most 6 months."},          {"3m", "for at most 3 months."},
        {"2w", "until the disk is full."},        {"", "until the disk is full."},
    };
    for (const auto &[limit, end] : cases)
        EXPECT_EQ(retentionSentence(limit), kept + end) << limit.toStdString();
}

TEST(KeepingTexts, VerificationLineForEachKindOfRecord)
{
    const QDateTime checked(QDate(2026, 6, 14), QTime(15, 10));
    const auto text = [](const QDateTime &d) { return d.toString("yyyy-MM-dd HH:mm"); };
    const QDate today(2026, 6, 15);
    const QVariantMap clean{{"Date", checked},
                            {"ExitStatus", 0},
                            {"Parts", 4},
                            {"PartsRead", 4},
                            {"AllDataReadSinceDate", QDateTime(QDate(2026, 6, 1), QTime(2, 0))}};
    QVariantMap lastYear = clean;
    lastYear["AllDataReadSinceDate"] = QDateTime(QDate(2025, 12, 1), QTime(2, 0));
    QVariantMap firstRound = clean;
    firstRound.remove("AllDataReadSinceDate");
    firstRound["PartsRead"] = 1;
    const QVariantMap failed{
        {"Date", checked}, {"ExitStatus", 1}, {"Message", "Pack 3f2a is damaged"}};
    const QVariantMap failedSilently{{"Date", checked}, {"ExitStatus", 1}};

    const std::vector<std::tuple<QVariantMap, qint64, QString>> cases = {
        {{}, 7, "Not checked yet."},
        {{}, 0, "Not checked: checking is off."},
        {clean, 7, "Last checked: 2026-06-14 15:10; all data read since 1 June"},
        {lastYear, 7, "Last checked: 2026-06-14 15:10; all data read since 1 December 2025"},
        {firstRound, 7, "Last checked: 2026-06-14 15:10; 1 of 4 parts of the data read so far"},
        {clean, 0,
         "Last checked: 2026-06-14 15:10; all data read since 1 June (checking is now off)"},
        {failed, 7, "Last check failed: 2026-06-14 15:10; Pack 3f2a is damaged"},
        {failedSilently, 7, "Last check failed: 2026-06-14 15:10"},
    };
    for (const auto &[record, days, line] : cases)
        EXPECT_EQ(verificationLine(record, days, today, text), line);
}

// The window of a controller whose tool is the stand-in (the fixture answers for it).
class StandInSettings : public testing::Test
{
protected:
    StandInSettings()
    {
        controller.toolClient->setToolFound(true);
        tmutil.setDestinations(propertyListDocument("<key>Destinations</key><array/>"));
        controller.settingsWindow->ensureBuilt();
    }
    static Platform standIn(TestPlatform &test)
    {
        Platform p = test.platform();
        p.toolIsStandIn = true;
        return p;
    }
    template <typename Widget> Widget *control(const char *name)
    {
        auto *widget =
            controller.settingsWindow->widget()->findChild<Widget *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void chooseText(QComboBox *list, const QString &title)
    {
        const int index = list->findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    QString retentionLine() { return control<QLabel>("InfoRetention")->text(); }

    TestPlatform test;
    FakeTmutil tmutil;
    HWAppDelegate controller{standIn(test)};
};

TEST_F(StandInSettings, ARetentionBoundIsStoredHandedToTheToolAndSaidInTheInfoPane)
{
    auto *list = control<QComboBox>("SettingsRetentionLimit");
    ASSERT_TRUE(list);
    QStringList titles;
    for (int i = 0; i < list->count(); ++i)
        titles << list->itemText(i);
    EXPECT_EQ(titles, QStringList({"Until the disk is full", "1 year", "6 months", "3 months"}));
    EXPECT_EQ(list->currentText(), "Until the disk is full");
    EXPECT_EQ(retentionLine(), kept + "until the disk is full.");

    tmutil.setAnswer({"setretention", "6m"}, "");
    chooseText(list, "6 months");
    EXPECT_EQ(test.defaults->stringForKey(RetentionLimit), "6m");
    EXPECT_EQ(retentionLine(), kept + "for at most 6 months.");
    ASSERT_TRUE(waitUntil([&] { return tmutil.calls().contains("setretention 6m"); }));
    // Choosing what is in force already runs nothing.
    chooseText(list, "6 months");
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(tmutil.calls().count("setretention 6m"), 1);
    EXPECT_TRUE(test.alert.shown.empty());
}

TEST_F(StandInSettings, ARefusedBoundIsUndoneAndTheToolsLineShown)
{
    auto *list = control<QComboBox>("SettingsRetentionLimit");
    ASSERT_TRUE(list);
    test.alert.answerNext(Alert::DefaultButton);
    chooseText(list, "3 months"); // the fixture has no answer: it fails with a usage line
    ASSERT_TRUE(waitUntil([&] { return !test.alert.shown.empty(); }));
    EXPECT_EQ(test.alert.shown[0].message, "How long backups are kept could not be changed");
    EXPECT_TRUE(test.alert.shown[0].informativeText.contains("Usage: tmutil"));
    EXPECT_EQ(test.defaults->stringForKey(RetentionLimit), "unlimited");
    EXPECT_EQ(list->currentText(), "Until the disk is full");
    EXPECT_EQ(retentionLine(), kept + "until the disk is full.");
}

TEST_F(StandInSettings, TheCheckIntervalPopUpStoresItsDaysAndRestoreDefaultsResetsIt)
{
    auto *list = control<QComboBox>("SettingsVerifyEveryDays");
    ASSERT_TRUE(list);
    QStringList titles;
    for (int i = 0; i < list->count(); ++i)
        titles << list->itemText(i);
    EXPECT_EQ(titles,
              QStringList({"Off", "Every day", "Every 7 days", "Every 14 days", "Every 30 days"}));
    EXPECT_EQ(list->currentText(), "Every 7 days");
    chooseText(list, "Off");
    EXPECT_EQ(test.defaults->integerForKey(VerifyEveryDays), 0);
    chooseText(list, "Every 30 days");
    EXPECT_EQ(test.defaults->integerForKey(VerifyEveryDays), 30);

    // A bound is not part of the schedule: Restore Defaults leaves it.
    test.defaults->setString("6m", RetentionLimit);
    control<QPushButton>("SettingsAppDefaults")->click();
    EXPECT_EQ(test.defaults->integerForKey(VerifyEveryDays), 7);
    EXPECT_EQ(list->currentText(), "Every 7 days");
    EXPECT_EQ(test.defaults->stringForKey(RetentionLimit), "6m");
    EXPECT_EQ(control<QComboBox>("SettingsRetentionLimit")->currentText(), "6 months");

    // A value set by hand is shown as it is.
    test.defaults->setInteger(3, VerifyEveryDays);
    controller.settingsWindow->showStored();
    EXPECT_EQ(list->currentText(), "Every 3 days");
}

TEST_F(StandInSettings, TheLastCheckIsReadOnlyOnceItsLineIsOnScreen)
{
    const QDateTime checked = test.clock.now().addDays(-1).addSecs(5 * 3600 + 600); // 3:10 PM
    tmutil.setStatus(propertyListDocument(
        "<key>Running</key><integer>0</integer><key>LastVerification</key><dict>"
        "<key>Date</key><date>" +
        checked.toUTC().toString(Qt::ISODate).toUtf8() +
        "</date><key>ExitStatus</key><integer>0</integer>"
        "<key>Parts</key><integer>4</integer><key>PartsRead</key><integer>2</integer>"
        "<key>AllDataReadSinceDate</key><date>2026-06-01T08:00:00Z</date></dict>"));
    QWidget *window = controller.settingsWindow->widget();
    window->show();
    auto *line = control<QLabel>("InfoVerification");
    waitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_FALSE(tmutil.calls().contains("status -X")) << "read while the Info pane is hidden";

    window->findChild<QTabWidget *>()->setCurrentWidget(control<QWidget>("infoTab"));
    const QString expected = "Last checked: " + DateFormatter(test.clock).stringFromDate(checked) +
                             "; all data read since 1 June";
    EXPECT_TRUE(expected.startsWith("Last checked: Yesterday, 3:10"));
    ASSERT_TRUE(waitUntil([&] { return line->text() == expected; })) << line->text().toStdString();
}

TEST_F(StandInSettings, TheFilesPaneIsBuiltTheFirstTimeItsPageShows)
{
    QWidget *window = controller.settingsWindow->widget();
    window->show();
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(window->findChild<FilesPane *>(), nullptr);
    EXPECT_FALSE(tmutil.calls().join('\n').contains("backupset"));

    window->findChild<QTabWidget *>()->setCurrentWidget(control<QWidget>("filesTab"));
    auto *pane = window->findChild<FilesPane *>();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isVisible());
    ASSERT_TRUE(waitUntil([&] { return tmutil.calls().join('\n').contains("backupset -X"); }));
    // Shown again, it is the same pane.
    window->findChild<QTabWidget *>()->setCurrentIndex(0);
    window->findChild<QTabWidget *>()->setCurrentWidget(control<QWidget>("filesTab"));
    EXPECT_EQ(window->findChildren<FilesPane *>().size(), 1);
}

class InfoRoom : public SettingsWindowTest
{
protected:
    InfoRoom() { settings().startUpReached(); }
};

TEST_F(InfoRoom, WhereTheBackupsGoAndHowMuchRoomTheyHave)
{
    const auto show = [&](const QByteArray &record) {
        tmutil.setDestinations(
            propertyListDocument("<key>Destinations</key><array><dict>" + record +
                                 "<key>LastDestination</key><integer>1</integer></dict></array>"));
        controller.settingsWindow->refreshInfo();
    };
    const auto text = [&](const char *name) { return control<QLineEdit>(name)->text(); };

    show("<key>Kind</key><string>Local</string><key>Name</key><string>Backups</string>"
         "<key>ID</key><string>A1</string>"
         "<key>MountPoint</key><string>/media/me/Disk@Home/Backups</string>"
         "<key>FreeBytes</key><integer>64000000</integer>"
         "<key>UsedBytes</key><integer>420000000</integer>"
         "<key>OldestBackupDate</key><date>2026-03-03T09:00:00Z</date>"
         "<key>LatestBackupDate</key><date>2026-06-15T07:30:00Z</date>");
    EXPECT_EQ(text("InfoVolumeURL"), "/media/me/Disk@Home/Backups"); // a path, never masked
    EXPECT_EQ(text("InfoVolumeFree"), ByteFormatter().stringFromByteCount(64000000));
    EXPECT_EQ(text("InfoVolumeUsed"), ByteFormatter().stringFromByteCount(420000000));
    EXPECT_EQ(text("InfoOldestBackup"),
              DateFormatter(test.clock).stringFromDate(
                  QDateTime::fromString("2026-03-03T09:00:00Z", Qt::ISODate)));
    EXPECT_TRUE(text("InfoLatestBackup").startsWith("Today"))
        << text("InfoLatestBackup").toStdString();

    // A server: its address without the password, and what it cannot tell left as "-".
    show("<key>Kind</key><string>Network</string><key>Name</key><string>nas</string>"
         "<key>ID</key><string>B2</string>"
         "<key>URL</key><string>rest:https://me:s3cret@nas.local:8000/laptop</string>");
    EXPECT_FALSE(text("InfoVolumeURL").contains("s3cret"));
    EXPECT_TRUE(text("InfoVolumeURL").contains("nas.local:8000/laptop"));
    for (const char *name :
         {"InfoVolumeFree", "InfoVolumeUsed", "InfoOldestBackup", "InfoLatestBackup"})
        EXPECT_EQ(text(name), "-") << name;

    // No destination any more: nothing of the last one stays.
    show("<key>Kind</key><string>Local</string><key>MountPoint</key><string>/x</string>"
         "<key>FreeBytes</key><integer>1</integer>");
    tmutil.setDestinations(propertyListDocument("<key>Destinations</key><array/>"));
    controller.settingsWindow->refreshInfo();
    EXPECT_EQ(text("InfoVolumeFree"), "-");
}

TEST_F(InfoRoom, ChoosingTheInfoPaneReadsTheDestinationAfresh)
{
    controller.settingsWindow->widget()->show();
    auto *tabs = controller.settingsWindow->widget()->findChild<QTabWidget *>();
    tabs->setCurrentIndex(0);
    // A backup ended meanwhile and the tool now reports what the backups use.
    tmutil.setDestinations(propertyListDocument(
        "<key>Destinations</key><array><dict><key>Kind</key><string>Local</string>"
        "<key>MountPoint</key><string>/media/me/Disk/Backups</string>"
        "<key>UsedBytes</key><integer>603000</integer>"
        "<key>LastDestination</key><integer>1</integer></dict></array>"));
    tabs->setCurrentWidget(control<QWidget>("infoTab"));
    EXPECT_EQ(control<QLineEdit>("InfoVolumeUsed")->text(),
              ByteFormatter().stringFromByteCount(603000));
    EXPECT_EQ(control<QLineEdit>("InfoVolumeURL")->text(), "/media/me/Disk/Backups");
}

TEST_F(InfoRoom, ApplesToolShowsItsOwnRetentionAndNoBoundToChoose)
{
    auto *list = control<QComboBox>("SettingsRetentionLimit");
    ASSERT_TRUE(list);
    controller.settingsWindow->widget()->show();
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(control<QLabel>("retentionLabel")->isVisible());
    test.defaults->setString("3m", RetentionLimit);
    controller.settingsWindow->showStored();
    EXPECT_EQ(control<QLabel>("InfoRetention")->text(), kept + "until the disk is full.");
    EXPECT_FALSE(tmutil.calls().join('\n').contains("setretention"));
}

TEST_F(InfoRoom, TheLoginItemsStateIsNotedBesideTheBox)
{
    auto *note = control<QLabel>("SettingsAutostartNote");
    controller.settingsWindow->widget()->show();
    EXPECT_FALSE(note->isVisible()); // Disabled speaks for itself

    // The system registers the item but waits for the user's approval.
    test.loginItems.reportedState = LoginItemState::AwaitingApproval;
    control<QCheckBox>("SettingsAutostart")->click();
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), loginItemStateNote(LoginItemState::AwaitingApproval));
    EXPECT_TRUE(note->text().contains("System Settings"));

    test.loginItems.reportedState = LoginItemState::Enabled;
    control<QCheckBox>("SettingsAutostart")->click();
    control<QCheckBox>("SettingsAutostart")->click();
    EXPECT_FALSE(note->isVisible());

    // A window built while the state is unknown says so from the start.
    test.loginItems.reportedState = LoginItemState::Unknown;
    HWAppDelegate fresh{test.platform()};
    fresh.settingsWindow->ensureBuilt();
    fresh.settingsWindow->widget()->show();
    EXPECT_EQ(settingsControl<QLabel>(*fresh.settingsWindow, "SettingsAutostartNote")->text(),
              "The system did not say whether Brindlewick starts at login.");
}

} // namespace
