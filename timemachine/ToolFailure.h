#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// Why a run of the tool failed, for the user. The tool's last line on its standard error
// says why, without the tool's "tmutil: " prefix; empty when it said nothing.
QString lastToolLine(const QByteArray &standardError);
// How it ended, to follow "the tool": "ended with code 2", or for a process killed by a
// signal (whose exit code means nothing) "was stopped by signal 9".
QString toolEndText(int exitCode, QProcess::ExitStatus status);
