#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// How the latest check that the backups read back ended ("LastVerification" of the status).
struct LastVerification
{
    QDateTime date;
    bool clean = false;    // exit status 0; otherwise damage was found or nothing was checked
    QString message;       // one line, bounded
    QString destinationId; // may be empty
};

// The record, or nothing when it is missing or unreadable (as readLastResult judges one).
std::optional<LastVerification> readLastVerification(const QVariant &value, const QDateTime &now);
