#include "app/HWAppDelegate.h"
#include "tests/support/TestPlatform.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(Preferences, FreshAccountReadsEveryRegisteredDefault)
{
    TestPlatform test;
    HWAppDelegate controller(test.platform());
    const UserDefaults &defaults = *test.defaults;
    using namespace PreferenceKey;
    EXPECT_EQ(defaults.integerForKey(BackupTimeInterval), 60);
    EXPECT_EQ(defaults.integerForKey(IdleTime), -1);
    EXPECT_EQ(defaults.integerForKey(Time1), -1);
    EXPECT_EQ(defaults.integerForKey(Time2), -1);
    EXPECT_EQ(defaults.stringForKey(AndOr), "and");
    EXPECT_EQ(defaults.integerForKey(MinutesUntilNextBackup), 60);
    EXPECT_EQ(defaults.dateForKey(LastBackup), LastBackupSentinelDate());
    EXPECT_FALSE(defaults.boolForKey(AutoStart));
    EXPECT_TRUE(defaults.boolForKey(FirstStart));
    EXPECT_TRUE(defaults.boolForKey(ScriptRemind));
    for (const QString &key : {FilesThisBackup, FilesLastBackup, FilesTotal, BytesThisBackup,
                               BytesLastBackup, BytesTotal})
        EXPECT_EQ(defaults.integerForKey(key), 0) << key.toStdString();
    EXPECT_TRUE(defaults.boolForKey(CatchUpMissedBackups));
    EXPECT_FALSE(defaults.boolForKey(SkipOnBattery));
    EXPECT_TRUE(defaults.boolForKey(SkipOnMeteredNetwork));
    // "LastTick" has no default: no tick has run yet.
    EXPECT_FALSE(defaults.dateForKey(LastTick).isValid());
    EXPECT_EQ(HWAppDelegate::getAppDefaults().size(), 19);
}

TEST(Preferences, SentinelIsTheFixedInstant)
{
    EXPECT_EQ(LastBackupSentinelDate().toSecsSinceEpoch(), 543559532);
    EXPECT_NE(LastBackupSentinelDate().addSecs(1), LastBackupSentinelDate());
}

TEST(Preferences, RegistrationWritesNothingAndStoredValuesWinUntilRemoved)
{
    TestPlatform test;
    {
        HWAppDelegate controller(test.platform());
        EXPECT_FALSE(test.defaults->hasStoredValue(PreferenceKey::BackupTimeInterval));
        test.defaults->setInteger(15, PreferenceKey::BackupTimeInterval);
    }
    test.reopenDefaults();
    HWAppDelegate controller(test.platform());
    EXPECT_FALSE(test.defaults->hasStoredValue(PreferenceKey::IdleTime));
    EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::BackupTimeInterval), 15);
    test.defaults->setObject(QVariant(), PreferenceKey::BackupTimeInterval);
    EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::BackupTimeInterval), 60);
}

TEST(Preferences, ValuesRoundTripExactlyAcrossARestart)
{
    TestPlatform test;
    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(1'781'000'000'123);
    test.defaults->setInteger(-1, "Minus");
    test.defaults->setInteger(std::numeric_limits<qint64>::max(), "Max");
    test.defaults->setInteger(std::numeric_limits<qint64>::min(), "Min");
    test.defaults->setBool(true, "Flag");
    test.defaults->setString("or", "Text");
    test.defaults->setDate(instant, "When");
    test.reopenDefaults();
    EXPECT_EQ(test.defaults->integerForKey("Minus"), -1);
    EXPECT_EQ(test.defaults->integerForKey("Max"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(test.defaults->integerForKey("Min"), std::numeric_limits<qint64>::min());
    EXPECT_TRUE(test.defaults->boolForKey("Flag"));
    EXPECT_EQ(test.defaults->stringForKey("Text"), "or");
    EXPECT_EQ(test.defaults->dateForKey("When").toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
}

TEST(Preferences, HandEditedOrCorruptFileFallsBackToDefaults)
{
    TestPlatform test;
    {
        QFile file(test.defaults->fileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nBackupTimeInterval=soon\nAutoStart=perhaps\n"
                   "LastBackup=yesterday\nIdleTime=1, 2\n\x01\x02garbage=\n[unclosed\n");
    }
    test.reopenDefaults();
    HWAppDelegate controller(test.platform());
    EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::BackupTimeInterval), 60);
    EXPECT_FALSE(test.defaults->boolForKey(PreferenceKey::AutoStart));
    EXPECT_EQ(test.defaults->dateForKey(PreferenceKey::LastBackup), LastBackupSentinelDate());
    EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::IdleTime), -1);
}

} // namespace
