/*
 * Sorts the arguments into two flags and a list of leftovers, and builds the texts for each
 * outcome. Nothing is printed, logged or ended here; the caller acts on the result.
 */
#include "app/CommandLine.h"

#include "BuildSettings.h"

#include <QCoreApplication>

CommandLine readCommandLine(const QStringList &arguments)
{
    CommandLine line;
    for (const QString &argument : arguments) {
        // Matching is exact and case-sensitive, so `--help=x` or `-H` lands in `ignored`. Both
        // flags can be set by one call; which one wins is left to the caller.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            line.printHelp = true;
        else if (argument == QLatin1String("--version"))
            line.printVersion = true;
        else
            line.ignored.append(argument);
    }
    return line;
}

QString versionLine()
{
    // The literals are joined at compile time, so BRINDLEWICK_VERSION has to be a string literal.
    return QStringLiteral("Brindlewick " BRINDLEWICK_VERSION);
}

QString usageText()
{
    return QCoreApplication::translate(
        "CommandLine", "Usage: brindlewick [--help] [--version]\n"
                       "\n"
                       "Brindlewick sits in the tray, decides when a backup is due and starts "
                       "it.\n"
                       "Started again while it runs, it opens its settings window.\n"
                       "\n"
                       "Options:\n"
                       "  -h, --help  Show this help and exit.\n"
                       "  --version   Show the version and exit.\n");
}

QString ignoredArgumentsLine(const QStringList &ignored)
{
    if (ignored.isEmpty())
        return {};
    // simplified() also trims the ends and collapses inner blanks, so an argument `a`, line break,
    // two blanks, `b` is logged as "a b". An empty argument still shows, as "".
    QStringList shown;
    // Line breaks in an argument must not split the log line.
    for (const QString &argument : ignored)
        shown.append(QLatin1Char('"') + argument.simplified() + QLatin1Char('"'));
    return QStringLiteral("Ignoring command-line arguments (Brindlewick has no options): %1")
        .arg(shown.join(QLatin1Char(' ')));
}
