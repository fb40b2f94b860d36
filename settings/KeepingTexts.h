#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <functional>

// The Info pane's sentences about how long backups are kept and when they were last checked.

// "Every backup of the last 24 hours is kept, then one a day for a month, then one a week
// until the disk is full." for "unlimited" (and any value the tool does not know, which it
// treats the same), "... for at most 6 months." for "6m".
QString retentionSentence(const QString &limit);

// The line for a "LastVerification" record of the tool's status: "Last checked: Yesterday,
// 3:10 PM; all data read since 1 December", a failed check with the tool's message, or what
// holds while nothing was checked yet (`everyDays` 0: checking is off). `dateText` writes a
// date and time as the menu does; `today` decides whether a day needs its year.
QString verificationLine(const QVariantMap &lastVerification, qint64 everyDays, QDate today,
                         const std::function<QString(const QDateTime &)> &dateText);
