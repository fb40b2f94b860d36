#pragma once

#include <QStringList>

// The command line: `--help` (or `-h`) prints the usage and `--version` the version, and
// either ends the program; nothing else changes what it does, so every other argument is
// only reported.
struct CommandLine
{
    bool printHelp = false;
    bool printVersion = false;
    QStringList ignored;
};

// `arguments` without the program name.
CommandLine readCommandLine(const QStringList &arguments);

// The line `--version` prints.
QString versionLine();

// What `--help` prints, ending in a line break.
QString usageText();

// The one log line that reports ignored arguments; empty when there are none.
QString ignoredArgumentsLine(const QStringList &ignored);
