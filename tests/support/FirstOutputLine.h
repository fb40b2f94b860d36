#pragma once

#include "tests/support/EndsWithTest.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// Starts a program that prints where it listens on its first output line (Xvfb's display
// number, a bus address) and returns that line; empty when it did not start or said nothing
// within 10 s.
inline QByteArray startAndReadFirstLine(QProcess &process, const QString &program,
                                        const QStringList &arguments)
{
    endWithTest(process);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {};
    QByteArray line;
    while (!line.endsWith('\n') && process.waitForReadyRead(10000))
        line += process.readAllStandardOutput();
    return line.trimmed();
}
