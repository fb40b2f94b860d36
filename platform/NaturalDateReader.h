#pragma once

#include <QDateTime>
#include <QString>

class Clock;

// Reads "today HH:MM", "tomorrow HH:MM" and a bare "H:MM" (today) as a local date and time,
// second 0, judged against the clock's now. A wall-clock time that a daylight-saving change
// skips moves forward by the length of the gap. Anything else reads as an invalid date.
class NaturalDateReader
{
public:
    explicit NaturalDateReader(const Clock &clock);
    QDateTime dateFromString(const QString &text) const;

private:
    const Clock &clock;
};
