#pragma once

#include <QStringList>

// The command line: `--version` prints the version and ends the program; nothing
// else changes what it does, so every other argument is only reported.
struct CommandLine
{
    bool printVersion = false;
    QStringList ignored;
};

// `arguments` without the program name.
CommandLine readCommandLine(const QStringList &arguments);

// The line `--version` prints.
QString versionLine();

// The one log line that reports ignored arguments; empty when there are none.
QString ignoredArgumentsLine(const QStringList &ignored);
