/*
 * Picks the last line with text from the tool's error output and words how its process ended, two
 * independent parts of a failure message.
 */
#include "timemachine/ToolFailure.h"

#include <QCoreApplication>

QString lastToolLine(const QByteArray &standardError)
{
    QString line;
    for (const QString &l :
         QString::fromUtf8(standardError).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!l.trimmed().isEmpty())
            line = l.trimmed();
    // The prefix is 8 characters long: "tmutil: No disk" becomes "No disk".
    if (line.startsWith(QLatin1String("tmutil: ")))
        line = line.mid(8);
    return line;
}

QString toolEndText(int exitCode, QProcess::ExitStatus status)
{
    // On Unix Qt gives a crashed process's signal number as its exit code.
    if (status == QProcess::CrashExit)
        return QCoreApplication::translate("ToolFailure", "was stopped by signal %1").arg(exitCode);
    return QCoreApplication::translate("ToolFailure", "ended with code %1").arg(exitCode);
}
