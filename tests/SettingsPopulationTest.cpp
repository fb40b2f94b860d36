/*
 * Checks that the settings window's lists, boxes and texts are filled from the interval resource,
 * from fixed entries and from the stored preferences. Most tests write preferences first, call
 * startUpReached() to fill the controls, and then compare what is shown; changes made later appear
 * through showStored() or showLastBackupDate(). Each list entry carries its stored number as item
 * data, with -1 behind the "-" entry, so a selection is compared by number and not by row. One
 * test builds its own controller to watch the window before it exists.
 */
#include "platform/Formatters.h"
#include "tests/support/SettingsFixture.h"

#include "platform/UserDefaults.h"
#include "settings/StartAtLogin.h"
#include "timemachine/PropertyList.h"

#include <QFile>
#include <QTest>

namespace {

using namespace PreferenceKey;
using SettingsPopulation = SettingsWindowTest;

// The largest unit that fits is used and its count is cut off, not rounded: 1439 minutes are 23
// full hours, so "23 Hours". The singular needs the exact unit, so 61 minutes give "1 Hours". Zero
// and negative values stay in minutes.
TEST(FormatTimeInterval, SingularOnlyForExactUnitsElsePluralWithTruncatedCount)
{
    // Each unit is tried at its exact size and one minute to either side: 59, 60, 61, then 1439,
    // 1440, 1441, then 10079, 10080, 10081.
    const std::vector<std::pair<qint64, QString>> cases = {
        {45, "45 Minutes"}, {0, "0 Minutes"},   {-1, "-1 Minutes"}, {59, "59 Minutes"},
        {60, "1 Hour"},     {61, "1 Hours"},    {120, "2 Hours"},   {1439, "23 Hours"},
        {1440, "1 Day"},    {1441, "1 Days"},   {2880, "2 Days"},   {10079, "6 Days"},
        {10080, "1 Week"},  {10081, "1 Weeks"}, {20160, "2 Weeks"}, {30240, "3 Weeks"},
    };
    for (const auto &[minutes, wording] : cases)
        EXPECT_EQ(SettingsWindow::formatTimeInterval(minutes), wording) << minutes;
}

TEST_F(SettingsPopulation, IntervalListIsTheResourceInOrderAfterNotUsed)
{
    QFile resource(":/TimeInterval.plist");
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    // A document that cannot be parsed becomes an empty list here, which the assertion below stops
    // before first() and last() need an element.
    const QVariantList minutes =
        parsePropertyList(resource.readAll()).value_or(QVariant()).toList();
    ASSERT_FALSE(minutes.isEmpty());
    // 60 is the interval a fresh account selects, so without this entry the default would select
    // nothing.
    EXPECT_TRUE(minutes.contains(QVariant::fromValue(qint64(60))));
    EXPECT_EQ(minutes.first().toLongLong(), 15);
    EXPECT_EQ(minutes.last().toLongLong(), 10080);

    settings().startUpReached();
    const QComboBox &interval = *list("SettingsBackupTimeInterval");
    // The "-" entry takes row 0, so resource entry n sits in row n + 1. The count must hold before
    // the loop reads those rows.
    ASSERT_EQ(interval.count(), minutes.size() + 1);
    EXPECT_EQ(interval.itemText(0), "-");
    EXPECT_EQ(interval.itemData(0).toLongLong(), -1);
    for (int index = 0; index < minutes.size(); ++index) {
        EXPECT_EQ(interval.itemData(index + 1).toLongLong(), minutes[index].toLongLong());
        EXPECT_EQ(interval.itemText(index + 1),
                  SettingsWindow::formatTimeInterval(minutes[index].toLongLong()));
    }
    // toLongLong() would also convert an int or a string, so the stored type is checked
    // separately.
    EXPECT_EQ(interval.itemData(1).typeId(), QMetaType::LongLong);
}

TEST_F(SettingsPopulation, IdleAndHourListsHoldTheirFixedEntries)
{
    settings().startUpReached();
    EXPECT_EQ(tags(list("SettingsIdleTime")),
              (std::vector<qint64>{-1, 1, 2, 3, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60}));
    EXPECT_EQ(list("SettingsIdleTime")->itemText(0), "-");
    EXPECT_EQ(list("SettingsIdleTime")->itemText(1), "1 Minute");
    EXPECT_EQ(list("SettingsIdleTime")->itemText(2), "2 Minutes");
    EXPECT_EQ(list("SettingsIdleTime")->itemText(15), "60 Minutes");

    // Hour 0 is midnight and a real choice, so "not used" needs -1. Hour 14 therefore sits in row
    // 15.
    std::vector<qint64> hours{-1};
    for (qint64 hour = 0; hour <= 23; ++hour)
        hours.push_back(hour);
    const QDate today = test.clock.now().date();
    for (const QComboBox *list : {list("SettingsTime1"), list("SettingsTime2")}) {
        EXPECT_EQ(tags(list), hours);
        EXPECT_EQ(list->itemText(0), "-");
        for (int hour : {0, 9, 14, 23})
            EXPECT_EQ(list->itemText(hour + 1),
                      TimeFormatter().stringFromDate(QDateTime(today, QTime(hour, 0))))
                << hour;
    }
}

TEST_F(SettingsPopulation, FreshAccountShowsTheDefaults)
{
    settings().startUpReached();
    EXPECT_EQ(list("SettingsBackupTimeInterval")->currentText(), "1 Hour");
    EXPECT_EQ(selected(list("SettingsBackupTimeInterval")), 60);
    for (const QComboBox *list :
         {list("SettingsIdleTime"), list("SettingsTime1"), list("SettingsTime2")})
        EXPECT_EQ(list->currentText(), "-");
    EXPECT_EQ(selected(list("SettingsAndOr")), 0);
    EXPECT_EQ(list("SettingsAndOr")->currentText(), "and");
    EXPECT_EQ(tags(list("SettingsAndOr")), (std::vector<qint64>{0, 1}));
    EXPECT_FALSE(box("SettingsAutostart")->isChecked());
    EXPECT_EQ(text("SettingsLastBackup"), "-");
    EXPECT_TRUE(test.log.contains("AndOr: and"));
    // Showing the default of 60 must not write it: the preference still counts as unset.
    EXPECT_FALSE(test.defaults->hasStoredValue(BackupTimeInterval));
}

TEST_F(SettingsPopulation, StoredValuesSelectTheirEntries)
{
    UserDefaults &defaults = *test.defaults;
    defaults.setInteger(1440, BackupTimeInterval);
    defaults.setInteger(10, IdleTime);
    // Midnight is stored as 0 and must select its own entry, not "-".
    defaults.setInteger(0, Time1);
    defaults.setInteger(23, Time2);
    defaults.setBool(true, AutoStart);
    // One second past the sentinel is the closest date that must still be shown as a real backup
    // and not as "-".
    const QDateTime justAfterSentinel = LastBackupSentinelDate().addSecs(1).toLocalTime();
    defaults.setDate(justAfterSentinel, LastBackup);
    settings().startUpReached();

    EXPECT_EQ(selected(list("SettingsBackupTimeInterval")), 1440);
    EXPECT_EQ(selected(list("SettingsIdleTime")), 10);
    EXPECT_EQ(selected(list("SettingsTime1")), 0);
    EXPECT_EQ(selected(list("SettingsTime2")), 23);
    EXPECT_TRUE(box("SettingsAutostart")->isChecked());
    EXPECT_EQ(text("SettingsLastBackup"),
              DateFormatter(test.clock).stringFromDate(justAfterSentinel));
    EXPECT_NE(text("SettingsLastBackup"), "-");
}

TEST_F(SettingsPopulation, AnythingButExactlyAndSelectsOr)
{
    settings().startUpReached();
    // The comparison is exact: a capital letter, a trailing space or an empty string each select
    // entry 1.
    for (const QString stored : {"or", "And", "and ", ""}) {
        test.defaults->setString(stored, AndOr);
        settings().showStored();
        EXPECT_EQ(selected(list("SettingsAndOr")), 1) << stored.toStdString();
        EXPECT_TRUE(test.log.contains("AndOr: " + stored));
    }
    // Going back to "and" shows that the selection follows the preference in both directions.
    test.defaults->setString("and", AndOr);
    settings().showStored();
    EXPECT_EQ(selected(list("SettingsAndOr")), 0);
}

TEST_F(SettingsPopulation, UnofferedValueSelectsNothingAndStaysStored)
{
    test.defaults->setInteger(7, BackupTimeInterval);
    test.defaults->setInteger(4, IdleTime);
    settings().startUpReached();
    // Index -1 means no entry is selected at all. That differs from the "-" entry, which has index
    // 0 and data -1.
    EXPECT_EQ(list("SettingsBackupTimeInterval")->currentIndex(), -1);
    EXPECT_EQ(list("SettingsIdleTime")->currentIndex(), -1);
    EXPECT_EQ(test.defaults->integerForKey(BackupTimeInterval), 7);
    EXPECT_EQ(test.defaults->integerForKey(IdleTime), 4);
}

TEST_F(SettingsPopulation, LastBackupTextFollowsThePreference)
{
    settings().startUpReached();
    const QDateTime backup(QDate(2026, 6, 15), QTime(9, 30));
    test.defaults->setDate(backup, LastBackup);
    settings().showLastBackupDate();
    EXPECT_EQ(text("SettingsLastBackup"), DateFormatter(test.clock).stringFromDate(backup));
    // Removing the preference brings back "-", so the earlier date does not linger in the field.
    test.defaults->removeObject(LastBackup);
    settings().showLastBackupDate();
    EXPECT_EQ(text("SettingsLastBackup"), "-");
}

// Before the window is first built nothing builds it but showing it, and no tool is asked
// for it; before start-up's step it shows no lists.
TEST(SettingsWindowUnbuilt, OnlyShowingBuildsItAndStartUpFillsIt)
{
    TestPlatform test;
    FakeTmutil tmutil;
    HWAppDelegate controller{test.platform()};
    SettingsWindow &settings = *controller.settingsWindow;
    // Calls made while the controller was constructed are dropped, so the check for no calls
    // covers only the steps below.
    tmutil.clearCalls();
    settings.refreshInfo();
    settings.showLastBackupDate();
    settings.showStartAtLogin(true);
    settings.showStored();
    settings.close();
    // Set while there is no check box yet; the box must show it once the window is built and
    // filled, as checked at the end.
    controller.startAtLogin->setWanted(true);
    EXPECT_EQ(settings.widget(), nullptr);
    EXPECT_TRUE(tmutil.calls().isEmpty());

    settings.showWindow();
    ASSERT_NE(settings.widget(), nullptr);
    EXPECT_TRUE(settings.widget()->isVisible());
    EXPECT_EQ(test.application.activations, 1);
    EXPECT_EQ(settingsControl<QComboBox>(settings, "SettingsIdleTime")->count(), 0);
    settings.startUpReached();
    EXPECT_EQ(settingsControl<QComboBox>(settings, "SettingsIdleTime")->count(), 16);
    EXPECT_TRUE(settingsControl<QCheckBox>(settings, "SettingsAutostart")->isChecked());
    settings.startUpReached(); // once filled, the lists are not filled twice
    EXPECT_EQ(settingsControl<QComboBox>(settings, "SettingsIdleTime")->count(), 16);
}

} // namespace

// Escape and Ctrl+W close the shown window (the tray utility keeps running).
TEST_F(SettingsPopulation, EscapeAndCloseKeysCloseTheWindow)
{
    for (const QKeySequence &keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        // The window is shown again in each round because the previous key closed it. It must be
        // active before the key is sent, or the shortcut might not reach it.
        QWidget *window = settings().widget();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << keys.toString().toStdString();
        QTest::keyClick(window, keys[0].key(), keys[0].keyboardModifiers());
        EXPECT_FALSE(window->isVisible()) << keys.toString().toStdString();
    }
}
