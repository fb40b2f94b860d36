/*
 * Checks the preference store from its registered defaults down to the bytes on disk. Defaults
 * answer for what is not stored, setters write at once, and a file that does not read back whole
 * is moved aside unchanged while its readable lines live on. Many tests write the file directly
 * and then call reopenDefaults, which stands for a restart. Building a controller registers the
 * defaults, so tests that expect one build a controller after reopening.
 */
#include "app/HWAppDelegate.h"
#include "platform/PreferencesFile.h"
#include "tests/support/IniReference.h"
#include "tests/support/TestPlatform.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

TEST(Preferences, FreshAccountReadsEveryRegisteredDefault)
{
    TestPlatform test;
    // Nothing is read from the controller itself; building it is what registers the defaults.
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
    EXPECT_EQ(defaults.integerForKey(OverdueDays), 10);
    EXPECT_EQ(defaults.integerForKey(VerifyEveryDays), 7);
    EXPECT_EQ(defaults.stringForKey(RetentionLimit), QStringLiteral("unlimited"));
    // "LastTick" has no default: no tick has run yet.
    EXPECT_FALSE(defaults.dateForKey(LastTick).isValid());
    // The 22 keys checked above are the whole table. A default added later fails here until it
    // gets a check of its own.
    EXPECT_EQ(HWAppDelegate::getAppDefaults().size(), 22);
}

TEST(Preferences, SentinelIsTheFixedInstant)
{
    EXPECT_EQ(LastBackupSentinelDate().toSecsSinceEpoch(), 543559532);
    // In the store's own offset, so that it reads back as the same text.
    EXPECT_EQ(LastBackupSentinelDate().offsetFromUtc(), 6 * 3600);
}

TEST(Preferences, RegistrationWritesNothingAndStoredValuesWinUntilRemoved)
{
    TestPlatform test;
    {
        // The scope ends the first session: the controller is gone before the store is opened
        // again.
        HWAppDelegate controller(test.platform());
        // hasStoredValue tells a stored value from a default: it is false here although
        // integerForKey would already answer 60.
        EXPECT_FALSE(test.defaults->hasStoredValue(PreferenceKey::BackupTimeInterval));
        test.defaults->setInteger(15, PreferenceKey::BackupTimeInterval);
    }
    test.reopenDefaults();
    HWAppDelegate controller(test.platform());
    // Storing one key must not have written the other defaults along with it.
    EXPECT_FALSE(test.defaults->hasStoredValue(PreferenceKey::IdleTime));
    EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::BackupTimeInterval), 15);
    // An invalid variant removes the stored 15, and the default of 60 shows again.
    test.defaults->setObject(QVariant(), PreferenceKey::BackupTimeInterval);
    EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::BackupTimeInterval), 60);
}

TEST(Preferences, ValuesRoundTripExactlyAcrossARestart)
{
    TestPlatform test;
    // The odd 123 milliseconds show whether the stored text keeps more than whole seconds.
    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(1'781'000'000'123);
    test.defaults->setInteger(-1, "Minus");
    // The largest and smallest 64-bit numbers catch a detour through floating point: a double
    // cannot hold 9223372036854775807 exactly.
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
        // The file object ends with this scope, which closes it and puts the bytes on disk before
        // the store is reopened.
        QFile file(test.defaults->fileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The values are of the wrong kind for their getters: "soon" is no number, and "1, 2" is
        // read as a list. The getter then answers with the default, 60 and -1 in these two cases.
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

namespace {

// An unopened file reads as empty, so a missing file and an empty one look alike to the caller.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function that returns void. It leaves only this function, so after a failure
// here the calling test still goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Files that a store moved aside, beside the live one.
QStringList setAsideFiles(const TestPlatform &test)
{
    // The names come without their folder; callers join them to the test's directory before
    // opening them.
    return QDir(test.directory.path())
        .entryList({QStringLiteral("Brindlewick.conf.damaged-*")}, QDir::Files);
}

// A damaged file as salvaged at its slowest: each key line alone under its section, later
// lines winning; lines that spell a binary value are left out.
QVariantMap readEachLineAlone(const QByteArray &bytes)
{
    // With only its header above it, a line cannot be swallowed by an open quote or a trailing
    // backslash before it. In "Q="open" followed by "C=3", C is read from "[General]" and "C=3"
    // alone and gives 3.
    QVariantMap values;
    // Keys before the first header belong to the top level, which the INI format calls General.
    QByteArray section = "[General]";
    for (const QByteArray &untrimmed : bytes.split('\n')) {
        // Trimming also takes off the carriage return of a Windows line end.
        const QByteArray line = untrimmed.trimmed();
        // A header only changes the section for the lines after it. A key line is left out for a
        // plain "@" and for the escapes that can spell one, "\x40" and "\100"; that drops the
        // harmless "F=@@at" as well. Inserting a map overwrites keys already there, so of "A=1"
        // and a later "A=5" the 5 remains.
        if (line.startsWith('['))
            section = line;
        else if (!line.startsWith(';') && line.contains('=') && !line.contains('@') &&
                 !line.contains("\\x") && !line.contains("\\1"))
            values.insert(readByTheIniReader(section + '\n' + line + '\n'));
    }
    return values;
}

TEST(Preferences, TheReadingOfAFileMatchesTheIniReaderLineByLineWhenDamaged)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        // Also picks the reference for the values: the INI reader on the whole text, or each line
        // read alone.
        bool whole;
    };
    // A repeated key, a comment or a line without "=" leaves a file whole. An open quote, a
    // continued line or a binary value does not, even where most lines around it are plain.
    const Case cases[] = {
        {"escapes and quotes", "A=\"x, y\"\nB=a\\tb\\n\\\\c\nC=\"q\\\"q\"\nD=1, 2 ,3\n", true},
        {"sections and the top level",
         "A=1\n[Folder]\nA=2\n[General]\nB=3\n[%General]\nC=4\n[Sub\\Deep]\nD=5\n", true},
        {"duplicate keys, later wins", "A=1\nA=2\n[S]\nK=1\n[General]\nA=3\n[S]\nK=2\n", true},
        {"comments, blanks and bad lines", "; c\n\n# x=1\nnoequals\n=empty key\nA = 1 ; tail\n",
         true},
        {"keys that name other keys", "a%2Fb=1\na\\b=2\na/b=3\nA/=4\n", false},
        {"a stray quote among plain lines", "A=1\nB=2\nQ=\"open\nC=3\nD=4\n[S]\nE=5\nF=\"x\nG=6\n",
         false},
        {"quoted lines of one length", "Q1=\"a\nQ2=\"b\nQ3=\"c\nQ4=\"d\n", false},
        {"a continued line and a continued header", "A=1\\\nB=2\n[S\\\nC=3\nD=4\n", false},
        {"a repeated key beside damage", "A=1\nA=2\nQ=\"\nA=3\na=4\nA=5\n", false},
        {"binary values",
         "A=1\nB=@Variant(\\0\\0\\0\\n\\xff\\xff\\xff\\xf0)\nC=@DateTime(\\0\\0)\n"
         "D=\\x40Variant(x)\nE=\\100Variant(x)\nF=@@at\nG=2\n",
         false},
        {"quote in a header", "A=1\n[S\"T]\nB=2\nC=3\n[U]\nD=4\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("p.ini"));
        writeFile(path, c.bytes);
        // The file is read directly, without a store, so nothing is moved aside or logged here.
        const PreferencesFileReading reading = readPreferencesFile(path);
        EXPECT_EQ(reading.whole, c.whole);
        EXPECT_EQ(reading.values,
                  c.whole ? readByTheIniReader(c.bytes) : readEachLineAlone(c.bytes));
    }
}

TEST(Preferences, EveryChangeIsOnDiskWhenTheSetterReturns)
{
    TestPlatform test;
    UserDefaults &defaults = *test.defaults;
    const QString path = defaults.fileName();
    defaults.setInteger(15, PreferenceKey::BackupTimeInterval);
    // The file is read while the store is still open and without reopening it, so a change held
    // back in memory would fail here.
    EXPECT_TRUE(fileBytes(path).contains("BackupTimeInterval=15")) << fileBytes(path).data();
    defaults.setBool(true, PreferenceKey::AutoStart);
    EXPECT_TRUE(fileBytes(path).contains("AutoStart=true"));
    defaults.setString(QStringLiteral("or"), PreferenceKey::AndOr);
    EXPECT_TRUE(fileBytes(path).contains("AndOr=or"));
    defaults.setDate(QDateTime(QDate(2026, 6, 14), QTime(22, 5), QTimeZone::utc()),
                     PreferenceKey::LastBackup);
    EXPECT_TRUE(fileBytes(path).contains("LastBackup=2026-06-14T22:05:00.000Z"));
    // A removal has to reach the disk at once just as a new value does.
    defaults.removeObject(PreferenceKey::BackupTimeInterval);
    EXPECT_FALSE(fileBytes(path).contains("BackupTimeInterval"));
}

TEST(Preferences, WhatTheStoreWritesReadsBackWholeAndStaysInPlace)
{
    TestPlatform test;
    // These keys and values use the characters that the INI format needs for itself: quotes, ";",
    // "#", "=", brackets, line breaks and a backslash at the end. Written as they are, an open
    // quote or that last backslash would draw the next line into the value. The null string may
    // come back as an empty one, since QString compares the two as equal.
    const std::pair<QString, QString> awkward[] = {
        {QStringLiteral("AndOr"), QStringLiteral("\"or")},
        {QStringLiteral("Quote"), QStringLiteral("say \"hi\" ; # = [x]")},
        {QStringLiteral("Lines"), QStringLiteral("one\ntwo\\\nthree\r\n")},
        {QStringLiteral("Trailing"), QStringLiteral("ends in a backslash\\")},
        {QStringLiteral("Empty"), QString()},
        {QStringLiteral("key with spaces=and equals"), QStringLiteral("v")},
        {QStringLiteral("Folder/Key"), QStringLiteral("nested")},
        {QStringLiteral("Unicode"), QStringLiteral("Grüße 日本")},
    };
    for (const auto &[key, value] : awkward)
        test.defaults->setString(value, key);
    test.reopenDefaults();
    // Reopening is the moment when a file that does not read whole would be moved aside, so this
    // is checked only afterwards.
    EXPECT_EQ(setAsideFiles(test), QStringList());
    EXPECT_TRUE(readPreferencesFile(test.defaults->fileName()).whole);
    for (const auto &[key, value] : awkward)
        EXPECT_EQ(test.defaults->stringForKey(key), value) << key.toStdString();
    EXPECT_TRUE(test.log.lines.isEmpty()) << test.log.lines.join('\n').toStdString();
}

TEST(Preferences, HandEditedFilesThatReadWholeAreKeptAsTheyAre)
{
    // Odd but whole: Windows line ends, a byte order mark, one key in two sections, a line without
    // "=" and an unclosed header. None of them hides another line, so the store must leave the
    // file where it is and log nothing.
    const QByteArray files[] = {
        "",
        "; a comment\n# another\n#key=1\n\n[General]\nTime1=8\r\nAndOr=or\r\n",
        "\xEF\xBB\xBFTime1 = 8\n[General]\nTime1=9\n",
        "Time1=8\n[Other]\nTime1=9\n",
        "Time1=8\nFilesTotal\n[unclosed\n",
    };
    for (const QByteArray &bytes : files) {
        SCOPED_TRACE(bytes.toStdString());
        TestPlatform test;
        writeFile(test.defaults->fileName(), bytes);
        EXPECT_TRUE(readPreferencesFile(test.defaults->fileName()).whole);
        test.reopenDefaults();
        EXPECT_EQ(setAsideFiles(test), QStringList());
        EXPECT_TRUE(test.log.lines.isEmpty());
    }
}

TEST(Preferences, AFileThatDoesNotReadBackWholeIsMovedAsideNotOverwritten)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        qint64 filesTotal; // what the store goes on with: a line the damage swallowed survives
    };
    // In the first two cases FilesTotal stands after the damage, and the INI rules would make it
    // part of the AndOr value. Read line by line it still gives 42. In the others a line with a
    // binary value is dropped unread, and FilesTotal answers with its default of 0.
    const Case cases[] = {
        {"unmatched quote",
         "[General]\nTime1=8\nAndOr=\"or\nLastBackup=2026-06-14T22:05:00.000Z\n"
         "FilesTotal=42\n",
         42},
        {"continued line", "Time1=8\nAndOr=or\\\nFilesTotal=42\n", 42},
        // A string of four gigabytes as the binary form claims it, plainly and spelt in escapes.
        {"binary value", "Time1=8\nFilesTotal=@Variant(\\0\\0\\0\\n\\xff\\xff\\xff\\xf0)\n", 0},
        {"escaped binary value",
         "Time1=8\nLastBackup=\\x40Variant(\\0\\0\\0\\n\\xff\\xff\\xff\\xf0)\n", 0},
        {"binary value in a list",
         "Time1=8\nFilesTotal=1, @DateTime(\\0\\0\\0\\n\\xff\\xff\\xff\\xf0)\n", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestPlatform test;
        const QString path = test.defaults->fileName();
        writeFile(path, c.bytes);
        // This only reads; the file is still in place for the store, which moves it aside when it
        // is reopened.
        EXPECT_FALSE(readPreferencesFile(path).whole);
        test.reopenDefaults();
        HWAppDelegate controller(test.platform());

        const QStringList aside = setAsideFiles(test);
        // The checks below take the first entry, so the test must stop here if the list is empty.
        ASSERT_EQ(aside.size(), 1);
        // The file set aside keeps the bytes exactly as they were, damage included, so that
        // nothing in it is lost.
        EXPECT_EQ(fileBytes(test.directory.filePath(aside.first())), c.bytes);
        ASSERT_EQ(test.log.lines.size(), 1);
        EXPECT_TRUE(test.log.lines.first().contains(test.directory.filePath(aside.first())))
            << test.log.lines.first().toStdString();
        // What could be read goes on, the rest reads as its default.
        EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::Time1), 8);
        // No case holds this key, so the default registered by the controller answers.
        EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::BackupTimeInterval), 60);
        EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::FilesTotal), c.filesTotal);

        // A write and another restart show that the salvaged values reached the new file: Time1 is
        // still 8 beside the new 5. That file now reads whole, so no second one is set aside, and
        // the first keeps its bytes.
        test.defaults->setInteger(5, PreferenceKey::MinutesUntilNextBackup);
        test.reopenDefaults();
        EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::Time1), 8);
        EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::MinutesUntilNextBackup), 5);
        EXPECT_TRUE(readPreferencesFile(path).whole);
        EXPECT_EQ(setAsideFiles(test), aside);
        EXPECT_EQ(fileBytes(test.directory.filePath(aside.first())), c.bytes);
    }
}

TEST(Preferences, ADamagingEditWhileRunningIsMovedAsideAtTheNextWrite)
{
    TestPlatform test;
    UserDefaults &defaults = *test.defaults;
    // These two show where the merged values come from: the edit below leaves FilesTotal out and
    // changes Time2 from 20 to 21.
    defaults.setInteger(42, PreferenceKey::FilesTotal);
    defaults.setInteger(20, PreferenceKey::Time2);
    const QByteArray edited = "Time1=8\nAndOr=\"or\nTime2=21\n";
    // The file changes behind the open store, which has not read the edit yet.
    writeFile(defaults.fileName(), edited);

    // Before it writes, the setter has to look at the file again. It finds the open quote, moves
    // the file aside and writes the merged values with the new one.
    defaults.setInteger(5, PreferenceKey::MinutesUntilNextBackup);

    const QStringList aside = setAsideFiles(test);
    // One write sets aside one file and logs one line; the name is needed for the comparison that
    // follows.
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(fileBytes(test.directory.filePath(aside.first())), edited);
    EXPECT_EQ(test.log.lines.size(), 1);
    // No controller is built in this test, so the values below come from the merged file and not
    // from registered defaults.
    test.reopenDefaults();
    // The edit's readable lines, the one after the stray quote too, win over what the store
    // held; the store's values fill the rest.
    EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::Time1), 8);
    EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::Time2), 21);
    EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::FilesTotal), 42);
    EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::MinutesUntilNextBackup), 5);
}

TEST(Preferences, AWholeEditWhileRunningIsKeptBesideTheNextWrite)
{
    TestPlatform test;
    test.defaults->setInteger(42, PreferenceKey::FilesTotal);
    // Time1 is new to the store, and the text reads whole. The next write must therefore take the
    // line over and not replace the file with only what the store holds.
    writeFile(test.defaults->fileName(), "FilesTotal=42\nTime1=8\n");
    test.defaults->setInteger(5, PreferenceKey::MinutesUntilNextBackup);
    test.reopenDefaults();
    EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::Time1), 8);
    EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::MinutesUntilNextBackup), 5);
    // Merging a whole edit is no damage: both values are in the live file and nothing was moved
    // aside.
    EXPECT_EQ(setAsideFiles(test), QStringList());
}

} // namespace
