#pragma once

#include <QDate>
#include <QString>

// "Backups from 3 March to 2 April were deleted to make room": the days in the user's
// locale, day and month, with the year where either end is not in today's year.
QString madeRoomText(const QDate &first, const QDate &last, qint64 count, const QDate &today);

// A day as the user's locale writes day and month (and the year when asked).
QString dayAndMonthText(const QDate &date, bool withYear);
