#pragma once

#include "tests/support/FakeTmutil.h"
#include "timemachine/ToolDocuments.h"

#include <QByteArray>
#include <QVariantMap>

// The record the tool client makes of a status document with the given dictionary body.
inline QVariantMap statusRecord(const QByteArray &dictionaryBody)
{
    return backupStatusFromToolOutput(propertyListDocument(dictionaryBody));
}

// The record of a query that got no answer: it ran into its bound, or the tool pauses.
inline QVariantMap noAnswerRecord()
{
    return {{QStringLiteral("Status"), QStringLiteral("Idle")}, {QStringLiteral("NoAnswer"), true}};
}

// Pieces of status documents.
inline QByteArray running(const QByteArray &rest = {})
{
    return "<key>Running</key><integer>1</integer>" + rest;
}

inline QByteArray phase(const QByteArray &name)
{
    return "<key>BackupPhase</key><string>" + name + "</string>";
}

inline QByteArray percent(const QByteArray &value)
{
    return "<key>Percent</key>" + value;
}

inline QByteArray progress(qint64 files, qint64 totalFiles, qint64 bytes, qint64 totalBytes,
                           const QByteArray &timeRemaining = "<integer>120</integer>")
{
    auto integer = [](const char *key, qint64 value) {
        return QByteArray("<key>") + key + "</key><integer>" + QByteArray::number(value) +
               "</integer>";
    };
    return "<key>Progress</key><dict>" + integer("files", files) +
           integer("totalFiles", totalFiles) + integer("bytes", bytes) +
           integer("totalBytes", totalBytes) +
           (timeRemaining.isEmpty() ? QByteArray() : "<key>TimeRemaining</key>" + timeRemaining) +
           "</dict>";
}

inline QByteArray copying(qint64 files, qint64 bytes)
{
    return running(phase("Copying") + percent("<real>0.5</real>") +
                   progress(files, 1000, bytes, 100000));
}

// A copying document as current macOS prints it: "Percent" only inside "Progress", beside
// private "_raw_" keys, and top-level keys the program does not read.
inline QByteArray currentCopying(qint64 files, qint64 bytes,
                                 const QByteArray &percentValue = "<real>0.5</real>")
{
    return running(phase("Copying") +
                   "<key>ClientID</key><string>com.apple.backupd</string>"
                   "<key>DestinationMountPoint</key><string>/Volumes/Backups</string>"
                   "<key>FirstBackup</key><false/>"
                   "<key>FractionOfProgressBar</key><real>0.9</real>"
                   "<key>Progress</key><dict><key>Percent</key>" +
                   percentValue + "<key>TimeRemaining</key><integer>120</integer>" +
                   "<key>_raw_Percent</key><real>0.4</real>"
                   "<key>_raw_totalBytes</key><integer>7</integer>"
                   "<key>bytes</key><integer>" +
                   QByteArray::number(bytes) + "</integer><key>files</key><integer>" +
                   QByteArray::number(files) +
                   "</integer><key>totalBytes</key><integer>100000</integer>"
                   "<key>totalFiles</key><integer>1000</integer></dict>");
}

inline const QByteArray idle = "<key>Running</key><integer>0</integer>";
