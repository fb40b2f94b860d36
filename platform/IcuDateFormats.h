#pragma once

#include <QString>
#include <memory>

// The date texts exactly as ICU writes them for one locale. The built-in tables are drawn
// from it at build time (resources/TabulateDateTexts.cpp), and it writes the texts of a
// locale those tables do not hold. Its first use costs several megabytes of ICU code and data.
class IcuDateFormats
{
public:
    enum class Zone { Host, Utc };
    // A null locale is ICU's default locale.
    IcuDateFormats(const char *locale, Zone zone);
    ~IcuDateFormats();

    // The short time style.
    QString time(qint64 msecsSinceEpoch) const;
    // The medium date style with the short time style.
    QString dateAndTime(qint64 msecsSinceEpoch) const;
    // The name of yesterday (-1), today (0) or tomorrow (1) as it opens the day-and-time
    // text; empty where the locale has none.
    QString dayName(int daysFromToday) const;
    // The locale's joining of a day and a time, such as "Today, 2:00 PM".
    QString dayAndTime(const QString &day, const QString &time) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
