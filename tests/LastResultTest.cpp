/*
 * Feeds small property lists through the app's own parser into readLastResult() and checks which
 * records are accepted and what is read from them. A fault in the date, the exit status or the
 * message type rejects the whole record, while a bad optional field is dropped and the rest is
 * kept. Absent numbers read as -1 and absent texts as empty. The current time is passed in, so the
 * results do not depend on the day the tests run. oneLineText(), which makes a message fit to
 * show, is tested on its own.
 */
#include "timemachine/LastResult.h"
#include "timemachine/PropertyList.h"

#include <QTimeZone>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

// Fixed at 10:00 UTC; the dates in the records are chosen around it.
const QDateTime now(QDate(2026, 6, 15), QTime(10, 0), QTimeZone::utc());

// A "LastResult" record as the tool prints it, parsed as the app parses the status document.
QVariant parsed(const QByteArray &dictionaryBody)
{
    const QByteArray document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
        "<key>LastResult</key>" +
        dictionaryBody + "</dict></plist>";
    // A document that does not parse gives an invalid QVariant, the same as one without the key.
    return parsePropertyListDictionary(document).value_or(QVariantMap()).value("LastResult");
}

// An empty argument leaves its key out altogether, which is how the tests build records that lack
// a field.
QByteArray record(const QByteArray &date, const QByteArray &exitStatus,
                  const QByteArray &message = "<string>Done.</string>")
{
    QByteArray body = "<dict>";
    if (!date.isEmpty())
        body += "<key>Date</key>" + date;
    if (!exitStatus.isEmpty())
        body += "<key>ExitStatus</key>" + exitStatus;
    if (!message.isEmpty())
        body += "<key>Message</key>" + message;
    return body + "</dict>";
}

const QByteArray anHourAgo = "<date>2026-06-15T09:00:00Z</date>";

TEST(LastResult, AnUnreadableRecordCountsAsAbsent)
{
    // Apart from the two that are no dictionary, each entry spoils one field of an otherwise
    // readable record, so a failure points to the check for that field.
    const QList<QByteArray> unreadable = {
        "<string>Failed</string>",                                           // not a dictionary
        "<array/>",                                                          // likewise
        record("", "<integer>1</integer>"),                                  // no date
        record("<string>2026-06-15</string>", "<integer>1</integer>"),       // a date as text
        record("<date>2026-06-16T09:00:00Z</date>", "<integer>1</integer>"), // tomorrow
        record(anHourAgo, ""),                                               // no exit status
        record(anHourAgo, "<string>1</string>"),                             // as text
        record(anHourAgo, "<real>1.0</real>"),                               // as a real
        record(anHourAgo, "<true/>"),                                        // as a boolean
        record(anHourAgo, "<integer>-1</integer>"),                          // negative
        record(anHourAgo, "<integer>2</integer>"),                         // not a backup's ending
        record(anHourAgo, "<integer>18446744073709551615</integer>"),      // out of range
        record(anHourAgo, "<integer>1</integer>", "<integer>7</integer>"), // message not text
    };
    for (const QByteArray &body : unreadable)
        EXPECT_EQ(readLastResult(parsed(body), now), std::nullopt) << body.toStdString();
    // An invalid QVariant is what a status document without this key yields.
    EXPECT_EQ(readLastResult(QVariant(), now), std::nullopt);
}

TEST(LastResult, ExitStatusesAndOptionalFields)
{
    struct Case
    {
        int exitStatus;
        LastResult::Outcome outcome;
        bool endedWell;
    };
    // Ending well is not the same as status 0: status 3, with some files unreadable, counts as
    // well too, while waiting and being stopped do not.
    for (const Case &c :
         {Case{0, LastResult::Outcome::Done, true}, Case{1, LastResult::Outcome::Failed, false},
          Case{3, LastResult::Outcome::Unreadable, true},
          Case{4, LastResult::Outcome::Waiting, false},
          Case{130, LastResult::Outcome::Stopped, false}}) {
        const auto result =
            readLastResult(parsed(record(anHourAgo, "<integer>" + QByteArray::number(c.exitStatus) +
                                                        "</integer>")),
                           now);
        ASSERT_TRUE(result) << c.exitStatus;
        EXPECT_EQ(result->outcome, c.outcome);
        EXPECT_EQ(result->endedWell(), c.endedWell);
        // 10:00 less 3600 s is the 09:00 in the record.
        EXPECT_EQ(result->date, now.addSecs(-3600));
        EXPECT_EQ(result->message, "Done.");
        // -1 says that no count was given, which 0 would not.
        EXPECT_EQ(result->unreadableFiles, -1);
        EXPECT_FALSE(result->lastSuccess.isValid());
    }

    // No message is an empty one; a wrong-typed optional field is left out, not guessed.
    const auto bare = readLastResult(parsed(record(anHourAgo, "<integer>3</integer>", "")), now);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->message, "");
    // Right type is not enough: -5 is no count and 2030 lies after `now`, so both are dropped just
    // like the integers given for the two texts. The record still reads.
    const auto extra = readLastResult(
        parsed("<dict><key>Date</key>" + anHourAgo +
               "<key>ExitStatus</key><integer>3</integer><key>UnreadableFiles</key>"
               "<integer>-5</integer><key>LastSuccessDate</key><date>2030-01-01T00:00:00Z</date>"
               "<key>DestinationID</key><integer>4</integer><key>Reason</key><integer>2</integer>"
               "</dict>"),
        now);
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->unreadableFiles, -1);
    EXPECT_FALSE(extra->lastSuccess.isValid());
    EXPECT_EQ(extra->destinationId, "");
    EXPECT_EQ(extra->reason, "");
    // The cause, where the engine names one (Apple's tool names none).
    const auto named =
        readLastResult(parsed("<dict><key>Date</key>" + anHourAgo +
                              "<key>ExitStatus</key><integer>1</integer><key>Reason</key>"
                              "<string>WrongPassword</string></dict>"),
                       now);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->reason, "WrongPassword");
}

// The backup's own counts: both integers, never negative, only for a backup that ended well.
TEST(LastResult, CopiedCountsOnlyAsAWholePair)
{
    // The expected values are -1 for both counts or a number for both; half a pair is never kept.
    struct Case
    {
        int exitStatus;
        QByteArray counts;
        qint64 files, bytes; // -1: none read
    };
    const auto pair = [](const QByteArray &files, const QByteArray &bytes) {
        return "<key>FilesCopied</key>" + files + "<key>BytesCopied</key>" + bytes;
    };
    // Two zeros are a real answer and differ from -1. The rows with status 1 and 130 carry a
    // faultless pair and still yield none, because those backups did not end well.
    const QList<Case> cases = {
        {0, pair("<integer>200</integer>", "<integer>20000000</integer>"), 200, 20000000},
        {3, pair("<integer>0</integer>", "<integer>0</integer>"), 0, 0},
        {1, pair("<integer>200</integer>", "<integer>2000</integer>"), -1, -1},
        {130, pair("<integer>200</integer>", "<integer>2000</integer>"), -1, -1},
        {0, "<key>FilesCopied</key><integer>200</integer>", -1, -1},
        {0, pair("<integer>-1</integer>", "<integer>2000</integer>"), -1, -1},
        {0, pair("<string>200</string>", "<integer>2000</integer>"), -1, -1},
        {0, {}, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.counts.toStdString() + " " + std::to_string(c.exitStatus));
        const auto result = readLastResult(
            parsed("<dict><key>Date</key>" + anHourAgo + "<key>ExitStatus</key><integer>" +
                   QByteArray::number(c.exitStatus) + "</integer>" + c.counts + "</dict>"),
            now);
        // Bad counts do not make the record unreadable, unlike a bad date or status.
        ASSERT_TRUE(result);
        EXPECT_EQ(result->filesCopied, c.files);
        EXPECT_EQ(result->bytesCopied, c.bytes);
    }
}

TEST(LastResult, MessagesAreOneBoundedLineOfPrintableText)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    // About two million characters; the expected result is 299 of them plus the ellipsis, 300 in
    // all.
    const QString huge(2 * 1024 * 1024, u'a');
    // Blank lines at the start are skipped and the first line with text is kept. In the third row
    // the bell and the escape character vanish, the tab becomes a space and the visible "[31m"
    // remains. U+202E, which reverses the reading direction, is removed as well.
    const QList<Case> cases = {
        {"Disk full.", "Disk full."},
        {"\n\n  Disk full.\nSecond line", "Disk full."},
        {"Bell\a and\tescape\x1b[31m red\r\n", "Bell and escape[31m red"},
        {"Right\u202eto left", "Rightto left"},
        {huge, QString(299, u'a') + QChar(0x2026)},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(oneLineText(c.text), c.expected) << c.text.left(40).toStdString();

    // A letter outside the basic plane is never cut in half.
    const QString emoji = QString(298, u'a') + QString::fromUtf8("\U0001F600") + "tail";
    // The emoji takes two UTF-16 units, at 298 and 299. Keeping 299 units, as for the long text
    // above, would end on the first half of it.
    const QString cut = oneLineText(emoji);
    // The last unit is the ellipsis, so the one before it is where a torn half would show.
    EXPECT_FALSE(cut.at(cut.size() - 2).isHighSurrogate());
    EXPECT_LE(cut.size(), 300);
}

} // namespace
