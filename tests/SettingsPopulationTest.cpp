#include "tests/support/SettingsFixture.h"

#include "platform/UserDefaults.h"
#include "settings/StartAtLogin.h"
#include "timemachine/PropertyList.h"

#include <QFile>
#include <QTest>

namespace {

using namespace PreferenceKey;
using SettingsPopulation = SettingsWindowTest;

TEST(FormatTimeInterval, SingularOnlyForExactUnitsElsePluralWithTruncatedCount)
{
    const std::vector<std::pair<qint64, QString>> cases = {
        {45, "45 Minutes"}, {0, "0 Minutes"},   {-1, "-1 Minutes"}, {59, "59 Minutes"},
        {60, "1 Hour"},     {61, "1 Hours"},    {120, "2 Hours"},   {1439, "23 Hours"},
        {1440, "1 Day"},    {1441, "1 Days"},   {2880, "2 Days"},   {10079, "6 Days"},
        {10080, "1 Week"},  {10081, "1 Weeks"}, {20160, "2 Weeks"}, {30240, "3 Weeks"},
    };
    for (const auto &[minutes, wording] : cases)
        EXPECT_EQ(HWAppDelegate::formatTimeInterval(QVariant::fromValue(minutes)), wording)
            << minutes;
}

TEST_F(SettingsPopulation, IntervalListIsTheResourceInOrderAfterNotUsed)
{
    QFile resource(":/TimeInterval.plist");
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const QVariantList minutes =
        parsePropertyList(resource.readAll()).value_or(QVariant()).toList();
    ASSERT_FALSE(minutes.isEmpty());
    EXPECT_TRUE(minutes.contains(QVariant::fromValue(qint64(60))));
    EXPECT_EQ(minutes.first().toLongLong(), 15);
    EXPECT_EQ(minutes.last().toLongLong(), 10080);

    controller.populateSettingsWindow();
    const QComboBox &list = *controller.SettingsBackupTimeInterval;
    ASSERT_EQ(list.count(), minutes.size() + 1);
    EXPECT_EQ(list.itemText(0), "-");
    EXPECT_EQ(list.itemData(0).toLongLong(), -1);
    for (int index = 0; index < minutes.size(); ++index) {
        EXPECT_EQ(list.itemData(index + 1).toLongLong(), minutes[index].toLongLong());
        EXPECT_EQ(list.itemText(index + 1), HWAppDelegate::formatTimeInterval(minutes[index]));
    }
    EXPECT_EQ(list.itemData(1).typeId(), QMetaType::LongLong);
}

TEST_F(SettingsPopulation, IdleAndHourListsHoldTheirFixedEntries)
{
    controller.populateSettingsWindow();
    EXPECT_EQ(tags(controller.SettingsIdleTime),
              (std::vector<qint64>{-1, 1, 2, 3, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60}));
    EXPECT_EQ(controller.SettingsIdleTime->itemText(0), "-");
    EXPECT_EQ(controller.SettingsIdleTime->itemText(1), "1 Minute");
    EXPECT_EQ(controller.SettingsIdleTime->itemText(2), "2 Minutes");
    EXPECT_EQ(controller.SettingsIdleTime->itemText(15), "60 Minutes");

    std::vector<qint64> hours{-1};
    for (qint64 hour = 0; hour <= 23; ++hour)
        hours.push_back(hour);
    const QDate today = test.clock.now().date();
    for (const QComboBox *list : {controller.SettingsTime1.get(), controller.SettingsTime2.get()}) {
        EXPECT_EQ(tags(list), hours);
        EXPECT_EQ(list->itemText(0), "-");
        for (int hour : {0, 9, 14, 23})
            EXPECT_EQ(list->itemText(hour + 1),
                      controller.timeFormatter->stringFromDate(QDateTime(today, QTime(hour, 0))))
                << hour;
    }
}

TEST_F(SettingsPopulation, FreshAccountShowsTheDefaults)
{
    controller.populateSettingsWindow();
    EXPECT_EQ(controller.SettingsBackupTimeInterval->currentText(), "1 Hour");
    EXPECT_EQ(selected(controller.SettingsBackupTimeInterval), 60);
    for (const QComboBox *list : {controller.SettingsIdleTime.get(), controller.SettingsTime1.get(),
                                  controller.SettingsTime2.get()})
        EXPECT_EQ(list->currentText(), "-");
    EXPECT_EQ(selected(controller.SettingsAndOr), 0);
    EXPECT_EQ(controller.SettingsAndOr->currentText(), "and");
    EXPECT_EQ(tags(controller.SettingsAndOr), (std::vector<qint64>{0, 1}));
    EXPECT_FALSE(controller.SettingsAutostart->isChecked());
    EXPECT_EQ(controller.SettingsLastBackup->text(), "-");
    EXPECT_TRUE(test.log.contains("AndOr: and"));
    EXPECT_FALSE(test.defaults->hasStoredValue(BackupTimeInterval));
}

TEST_F(SettingsPopulation, StoredValuesSelectTheirEntries)
{
    UserDefaults &defaults = *test.defaults;
    defaults.setInteger(1440, BackupTimeInterval);
    defaults.setInteger(10, IdleTime);
    defaults.setInteger(0, Time1);
    defaults.setInteger(23, Time2);
    defaults.setBool(true, AutoStart);
    const QDateTime justAfterSentinel = LastBackupSentinelDate().addSecs(1).toLocalTime();
    defaults.setDate(justAfterSentinel, LastBackup);
    controller.populateSettingsWindow();

    EXPECT_EQ(selected(controller.SettingsBackupTimeInterval), 1440);
    EXPECT_EQ(selected(controller.SettingsIdleTime), 10);
    EXPECT_EQ(selected(controller.SettingsTime1), 0);
    EXPECT_EQ(selected(controller.SettingsTime2), 23);
    EXPECT_TRUE(controller.SettingsAutostart->isChecked());
    EXPECT_EQ(controller.SettingsLastBackup->text(),
              controller.dateFormatter->stringFromDate(justAfterSentinel));
    EXPECT_NE(controller.SettingsLastBackup->text(), "-");
}

TEST_F(SettingsPopulation, AnythingButExactlyAndSelectsOr)
{
    controller.populateSettingsWindow();
    for (const QString stored : {"or", "And", "and ", ""}) {
        test.defaults->setString(stored, AndOr);
        controller.setSettingsWindow();
        EXPECT_EQ(selected(controller.SettingsAndOr), 1) << stored.toStdString();
        EXPECT_TRUE(test.log.contains("AndOr: " + stored));
    }
    test.defaults->setString("and", AndOr);
    controller.setSettingsWindow();
    EXPECT_EQ(selected(controller.SettingsAndOr), 0);
}

TEST_F(SettingsPopulation, UnofferedValueSelectsNothingAndStaysStored)
{
    test.defaults->setInteger(7, BackupTimeInterval);
    test.defaults->setInteger(4, IdleTime);
    controller.populateSettingsWindow();
    EXPECT_EQ(controller.SettingsBackupTimeInterval->currentIndex(), -1);
    EXPECT_EQ(controller.SettingsIdleTime->currentIndex(), -1);
    EXPECT_EQ(test.defaults->integerForKey(BackupTimeInterval), 7);
    EXPECT_EQ(test.defaults->integerForKey(IdleTime), 4);
}

TEST_F(SettingsPopulation, LastBackupTextFollowsThePreference)
{
    controller.populateSettingsWindow();
    const QDateTime backup(QDate(2026, 6, 15), QTime(9, 30));
    test.defaults->setDate(backup, LastBackup);
    controller.updateLastBackupDate();
    EXPECT_EQ(controller.SettingsLastBackup->text(),
              controller.dateFormatter->stringFromDate(backup));
    test.defaults->removeObject(LastBackup);
    controller.updateLastBackupDate();
    EXPECT_EQ(controller.SettingsLastBackup->text(), "-");
}

TEST_F(SettingsPopulation, WithoutAWindowEveryOperationDoesNothing)
{
    controller.setWindow(nullptr);
    EXPECT_EQ(controller.SettingsBackupTimeInterval, nullptr);
    controller.populateSettingsWindow();
    controller.onIntervalChanged();
    controller.onAndOrChanged();
    controller.onStartAtLoginBoxClicked();
    EXPECT_FALSE(test.defaults->hasStoredValue(BackupTimeInterval));
    EXPECT_FALSE(test.defaults->hasStoredValue(AndOr));
    EXPECT_FALSE(test.defaults->hasStoredValue(AutoStart));
    EXPECT_TRUE(test.loginItems.calls.empty());

    controller.onRestoreDefaultsClicked();
    controller.startAtLogin->setWanted(true);
    controller.showPreferences();
    EXPECT_EQ(test.application.activations, 1);
}

} // namespace

// Escape and Ctrl+W close the shown window (the tray utility keeps running).
TEST_F(SettingsPopulation, EscapeAndCloseKeysCloseTheWindow)
{
    for (const QKeySequence keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        QWidget *window = controller.window();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << keys.toString().toStdString();
        QTest::keyClick(window, keys[0].key(), keys[0].keyboardModifiers());
        EXPECT_FALSE(window->isVisible()) << keys.toString().toStdString();
    }
}
