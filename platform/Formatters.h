#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>

class Clock;

// An hour of the day in the locale's short time style, such as "2:00 PM" or "14:00".
// The locale is the one ICU takes from the environment, unless one is named ("de_DE").
class TimeFormatter
{
public:
    TimeFormatter();
    explicit TimeFormatter(const QByteArray &locale);
    ~TimeFormatter();
    QString stringFromDate(const QDateTime &date) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Medium date and short time; yesterday, today and tomorrow are named instead of dated,
// judged against the clock's now.
class DateFormatter
{
public:
    explicit DateFormatter(const Clock &clock);
    DateFormatter(const Clock &clock, const QByteArray &locale);
    ~DateFormatter();
    QString stringFromDate(const QDateTime &date) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// File sizes with decimal multiples and a unit; zero is written in digits ("0 bytes").
class ByteFormatter
{
public:
    ByteFormatter();
    ~ByteFormatter();
    QString stringFromByteCount(qint64 count) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
