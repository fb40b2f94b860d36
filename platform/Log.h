#pragma once

#include <QLoggingCategory>
#include <QString>

// The system log: one plain line per event. Components write through their own logging
// category, so that QT_LOGGING_RULES can show or hide each one; the lines written every
// minute or every refresh are debug lines, off unless a rule turns them on
// (QT_LOGGING_RULES="brindlewick.*.debug=true").
class Log
{
public:
    virtual ~Log() = default;
    virtual void write(const QString &line) = 0;

    // An event of a component.
    virtual void info(const QLoggingCategory &category, const QString &line)
    {
        if (category.isInfoEnabled())
            write(line);
    }
    // A line of a component's routine, written every minute or every refresh.
    virtual void debug(const QLoggingCategory &category, const QString &line)
    {
        if (category.isDebugEnabled())
            write(line);
    }
};
