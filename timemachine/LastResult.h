#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// How the last backup ended, as the engine reports it in the status document's "LastResult".
struct LastResult
{
    // Waiting: not started because the destination's disk is not connected.
    enum class Outcome { Done, Failed, Unreadable, Stopped, Waiting };

    Outcome outcome = Outcome::Done;
    QDateTime date;              // when it ended
    QString message;             // one line, bounded
    QString reason;              // the engine's name for the cause; empty: it names none
    QString destinationId;       // may be empty
    qint64 unreadableFiles = -1; // -1: the engine cannot tell
    QDateTime lastSuccess;       // invalid: not reported
    // The backup's own counts, for one that saved a snapshot; -1: the engine tells none.
    qint64 filesCopied = -1;
    qint64 bytesCopied = -1;
    // The oldest backups deleted before this one to make room on its disk; count 0: none.
    struct MadeRoom
    {
        QDateTime firstDate;
        QDateTime lastDate;
        qint64 count = 0;
    } madeRoom;

    bool endedWell() const { return outcome == Outcome::Done || outcome == Outcome::Unreadable; }
};

// The record, or nothing when it is missing or unreadable: not a dictionary, a date missing
// or later than now, an exit status that is not an integer or not one the engine documents,
// a message that is not text. Nothing is made up from garbage.
std::optional<LastResult> readLastResult(const QVariant &value, const QDateTime &now);

// Text from outside for a menu line or a notification: the first line, without control
// characters, cut to a bounded length.
QString oneLineText(const QString &text);
