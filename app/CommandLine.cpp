#include "app/CommandLine.h"

#include "BuildSettings.h"

CommandLine readCommandLine(const QStringList &arguments)
{
    CommandLine line;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--version"))
            line.printVersion = true;
        else
            line.ignored.append(argument);
    }
    return line;
}

QString versionLine()
{
    return QStringLiteral("Brindlewick " BRINDLEWICK_VERSION);
}

QString ignoredArgumentsLine(const QStringList &ignored)
{
    if (ignored.isEmpty())
        return {};
    QStringList shown;
    // Line breaks in an argument must not split the log line.
    for (const QString &argument : ignored)
        shown.append(QLatin1Char('"') + argument.simplified() + QLatin1Char('"'));
    return QStringLiteral("Ignoring command-line arguments (Brindlewick has no options): %1")
        .arg(shown.join(QLatin1Char(' ')));
}
