/*
 * Holds the reading of INI text in memory to what QSettings makes of the same bytes, and a store
 * built from such a reading to a store that opens a file. The first test compares keys, types and
 * values for a table of awkward texts and the fuzz corpus. The second writes each text that reads
 * whole to a file, opens one store on it and one on the values in memory, and compares their
 * getters before and after the same changes.
 */
#include "platform/IniTextReader.h"
#include "platform/PreferencesFile.h"
#include "tests/support/IniReference.h"
#include "tests/support/TestPlatform.h"

#include <QColor>
#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Files as QSettings itself writes them, values of every kind it spells in its own way.
QByteArray writtenByTheIniWriter()
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    {
        QSettings settings(file.fileName(), QSettings::IniFormat);
        settings.setValue("Date",
                          QDateTime(QDate(2026, 6, 14), QTime(22, 5, 1, 7), QTimeZone::utc()));
        settings.setValue("List", QStringList{"a", " b ", "c,d", "@e", ""});
        settings.setValue("Empty list", QStringList());
        // Byte arrays that hold a zero byte are given their length, since without it the
        // constructor stops at the first zero.
        settings.setValue("Mixed", QVariantList{1, "two", QByteArray("3\x00\xff", 3)});
        settings.setValue("Bytes", QByteArray("\x00\x01@(\xfe)", 6));
        settings.setValue("Geometry/Rect", QRect(1, -2, 3, 4));
        settings.setValue("Geometry/Size", QSize(5, 6));
        settings.setValue("Geometry/Point", QPoint(-7, 8));
        settings.setValue("Colour", QColor(10, 20, 30, 40));
        settings.setValue("Number", 2.5);
        settings.setValue("Text", QStringLiteral("\"q\"; a\\b\t\r\nc \x01 Grüße @x \u3000"));
        settings.setValue("Nul", QString(QChar(0)) + "x");
        settings.setValue("Odd key ; = \u00e9 \u65e5/Deep//Key/", "v");
    }
    return file.readAll();
}

// The debug form names the type beside the value, so a number and a string with the same digits
// look different in a failure message. The temporary QDebug has written everything into the text
// by the end of its statement.
std::string described(const QVariant &value)
{
    QString text;
    QDebug(&text) << value;
    return text.toStdString();
}

// The fuzz target's seeds, as the store hands a file to the reader: without the lines that
// could spell a binary value, which would be decoded as large as they claim.
QList<QPair<QString, QByteArray>> corpusFiles()
{
    QList<QPair<QString, QByteArray>> files;
    QDirIterator it(QStringLiteral(BRINDLEWICK_PREFERENCES_CORPUS), QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        QList<QByteArray> lines = fileBytes(path).split('\n');
        // Besides a plain "@" this drops lines with a hexadecimal or octal escape, since "\x40"
        // and "\100" both spell "@". Latin-1 turns each byte into one character, so lines that are
        // not valid UTF-8 are matched too.
        lines.removeIf([](const QByteArray &line) {
            static const QRegularExpression binary(QStringLiteral("@|\\\\[xX0-7]"));
            return binary.match(QString::fromLatin1(line)).hasMatch();
        });
        files.append({it.fileName(), lines.join('\n')});
    }
    return files;
}

TEST(PreferencesReading, TheReadingInMemoryEqualsTheIniReaderOnAnyText)
{
    // Some literals are split after a hexadecimal escape, as in "\x9f" before "e": the next letter
    // is a hexadecimal digit itself and would be taken into the escape. The text with a zero byte
    // in "controls and markup" states its length of 6, or it would end after "A=x".
    QList<QPair<QString, QByteArray>> cases = {
        {"written by the INI writer", writtenByTheIniWriter()},
        {"escapes", "A=a\\tb\\n\\\\c\\q\\?\\'\\\"\nB=\\x41\\x4a5\\x\\xg \\101\\1019\\8\nC=\\x10041"
                    "\\777\nD=end\\\nE=\\x\nF=\\"},
        {"escaped blanks kept", "A=  a\\t \nB=\" b \"  \nC=c \\ \nD=\\x20\nE=  \nF=\"\""},
        {"quotes", "A=\"x, y\"\nB=\"x\" \"y\" z\nC=\"one\ntwo\"\nD=a\"b;c=d\"e\nE=\"\n[S]\nF=1"},
        {"lists", "A=1, 2 ,3\nB=a,\nC=,\nD=@@a, b\nE=@@a, @Invalid()\nF=@ByteArray(x), 1\n"
                  "G= \"a\" , \"\" ,\nH=@, x"},
        {"forms", "A=@ByteArray(abc)\nB=@String(a\\0b)\nC=@Invalid()\nD=@Rect(1 2 3 4)\n"
                  "E=@Size(5 6)\nF=@Point(7 8)\nG=@Rect(1 2)\nH=@@at\nI=@Size()\nJ=@Point(a b)\n"
                  "K=@Unknown(x)\nL=@ByteArray(\nM=@\nN=\\x40String(x)"},
        {"keys", "a%20b=1\n%U00e9=2\n%zz=3\n%=4\n%U12=5\n%U0x41=6\nq%=7\na\\b=8\na//c=9\n/=10\n"
                 "=11\n\\=12\nC D = 13\n\xc3\xa9%2F=14"},
        {"sections", "A=1\n[General]\nB=2\n[general]\nC=3\n[%General]\nD=4\n[%general]\nE=5\n"
                     "[ Sub ]\nF=6\n[%U00e9\\x]\nG=7\n[a%2Fb]\nH=8\n[unclosed\nI=9\n[]\nJ=10\n"
                     "[S]x=11\nK=12\n[a]\nb=13"},
        {"nested clash", "a\\b=top\n[a]\nb=section\nc=1\n[a\\c]\n=d\n"},
        {"repeats", "[S]\nk=1\n[T]\nk=2\n[S]\nk=3\nk=4\nk=5\n[General]\nk=6\nk=7"},
        {"bad lines", "noequals\n; comment\n  ; indented=1\nA=1;tail\nB=\"x;y\"\n#x=1\n"
                      "  C  =  2  \n[S]\n;\n=\n==\nD==\n"},
        {"line ends", "\xEF\xBB\xBF"
                      "A=1\r\nB=2\rC=3\n\rD=4\r\n\r\nE=5\\\r\nF=6\\\n\rG=7"},
        {"UTF-8 and not", "A=Gr\xc3\xbc\xc3\x9f"
                          "e\nB=\xff\xfe\nC=\xc3\\t\xa9\nD=\xc3\"\xa9\"\n"
                          "E=\xe2\x82\nF=\xc2\xa0-oProxyCommand=x\xe3\x80\x80y\n\xff=G"},
        {"controls and markup", QByteArray("A=x\0y\n", 6) +
                                    "B=\x01\x02\x7f\nC=<b>&amp;</b> & <img src=x>\n"
                                    "D\x01=1\n[\x1b[31m]\nE=\x0b\x0c"},
        {"hostile addresses", "Dest=sftp:u\xc2\xa0-oProxyCommand=touch${IFS}pwned@127.0.0.1:/r1\n"
                              "Rest=rest:http://127.0.0.1:47080/u:p@x\nPath=bad\xff\xfe\n"},
        {"empty", ""},
        {"only a header", "[S]"},
        {"a lone backslash", "\\"},
    };
    cases.append(corpusFiles());
    // A wrong corpus path gives no files and no error. The table alone has 18 entries, so at least
    // three files must have been found.
    ASSERT_GT(cases.size(), 20) << "the corpus was not found";
    for (const auto &[name, bytes] : std::as_const(cases)) {
        SCOPED_TRACE(name.toStdString());
        const QVariantMap expected = readAllByTheIniReader(bytes);
        const QVariantMap actual = readIniText(bytes);
        // Both maps are sorted by key, so the order in the text does not matter. A key that only
        // the reading in memory has shows up here alone, as the loop below walks the expected
        // keys.
        EXPECT_EQ(actual.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QVariant got = actual.value(it.key());
            // QVariant can call two numbers of different types equal, so the type is compared as
            // well. A missing key gives an invalid variant and fails here too.
            EXPECT_TRUE(got.metaType() == it->metaType() && got == it.value())
                << it.key().toStdString() << ": " << described(got) << " where QSettings gives "
                << described(it.value());
        }
    }
}

// The store the fuzz target reads from memory gives what the store of the same file gives.
TEST(PreferencesReading, AStoreInMemoryReadsAsTheStoreOfTheSameFile)
{
    // The second text has values that do not fit their getters, such as a list for IdleTime, and
    // uses Time1 both as a key and as a section. The first has the largest 64-bit number as
    // FilesTotal.
    QList<QPair<QString, QByteArray>> cases = {
        {"stored", "BackupTimeInterval=15\nAndOr=or\nAutoStart=true\n"
                   "LastBackup=2026-06-14T22:05:00.000Z\nFilesTotal=9223372036854775807\n"},
        {"hand-edited", "Time1 = 8 \nAndOr=\"or\"\nAutoStart=TRUE\nIdleTime=1, 2\n"
                        "FilesTotal=0x10\nLastBackup=2026-06-14T22:05:00+06:00\n[Time1]\nx=1\n"},
    };
    cases.append(corpusFiles());
    // Some of these keys, BytesTotal for one, stand in neither text above, so the answers for
    // absent values are compared as well.
    const QStringList keys = {
        "BackupTimeInterval", "IdleTime",  "Time1",      "AndOr",      "MinutesUntilNextBackup",
        "LastBackup",         "AutoStart", "FilesTotal", "BytesTotal", "Time1/x"};
    for (const auto &[name, bytes] : std::as_const(cases)) {
        SCOPED_TRACE(name.toStdString());
        const PreferencesFileReading reading = readPreferencesText(bytes);
        // Opening a store on a damaged file moves that file aside, so only texts that read whole
        // are compared here.
        if (!reading.whole)
            continue;
        TestPlatform test;
        QFile file(test.defaults->fileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        // The store was opened before the bytes were written. The file is closed first so that
        // they are all on disk when the store reads it again.
        test.reopenDefaults();
        UserDefaults memory(reading.values, test.log);
        for (UserDefaults *store : {test.defaults.get(), &memory})
            store->registerDefaults({{"AndOr", "and"}, {"IdleTime", -1}});
        // Every key goes through every getter, whatever its type, so conversions and fallbacks
        // must agree too. The stores are captured by reference, which lets the second call see the
        // changes made in between.
        const auto expectSame = [&] {
            for (const QString &key : keys) {
                SCOPED_TRACE(key.toStdString());
                EXPECT_EQ(memory.integerForKey(key), test.defaults->integerForKey(key));
                EXPECT_EQ(memory.boolForKey(key), test.defaults->boolForKey(key));
                EXPECT_EQ(memory.stringForKey(key), test.defaults->stringForKey(key));
                EXPECT_EQ(memory.dateForKey(key), test.defaults->dateForKey(key));
                EXPECT_EQ(memory.objectForKey(key), test.defaults->objectForKey(key));
                EXPECT_EQ(memory.hasStoredValue(key), test.defaults->hasStoredValue(key));
            }
        };
        expectSame();
        // One number, one date and one removal, made alike in both stores. After the removal AndOr
        // has only its registered default left.
        for (UserDefaults *store : {test.defaults.get(), &memory}) {
            store->setInteger(-1, "Time1");
            store->setDate(QDateTime::fromSecsSinceEpoch(1'781'000'000), "LastBackup");
            store->removeObject("AndOr");
        }
        expectSame();
        // A store in memory has no file behind it, even after the setters above have run.
        EXPECT_TRUE(memory.fileName().isEmpty());
    }
}

} // namespace
