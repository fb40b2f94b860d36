/*
 * Reads two limits and one address from the command line, hands them to a Fetch and runs the event
 * loop until that Fetch reports its end. Arguments are checked before any transfer begins, so a
 * bad call exits with Usage and fetches nothing. After that, the exit status comes from the Fetch
 * through the event loop.
 */
#include "fetch/Fetch.h"
#include "fetch/FetchStatus.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <limits>

// brindlewick-fetch: the app's one network transfer, in a process of its own, so that the
// network libraries are loaded only while a download runs and never in the idle app.
//   brindlewick-fetch --max-bytes N --deadline MILLISECONDS -- ADDRESS
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the body at an http:// or https:// address to standard output."));
    const QCommandLineOption maximumBytes(QStringLiteral("max-bytes"),
                                          QStringLiteral("Largest body accepted, in bytes."),
                                          QStringLiteral("bytes"));
    const QCommandLineOption deadline(QStringLiteral("deadline"),
                                      QStringLiteral("Longest the transfer may take in all."),
                                      QStringLiteral("milliseconds"));
    parser.addOptions({maximumBytes, deadline});
    parser.addPositionalArgument(QStringLiteral("address"), QStringLiteral("What to fetch."));
    // parse() reports an error by returning false, where process() would end the program itself
    // with status 1, which here means Failed.
    const bool parsed = parser.parse(application.arguments());

    bool bytesRead = false;
    bool deadlineRead = false;
    const qint64 bytes = parser.value(maximumBytes).toLongLong(&bytesRead);
    const qint64 milliseconds = parser.value(deadline).toLongLong(&deadlineRead);
    const QStringList addresses = parser.positionalArguments();
    // A missing option has an empty value, which toLongLong refuses, so both limits are mandatory.
    // A maximum of 0 bytes is accepted, a deadline of 0 is not, and the deadline must fit an int:
    // 2147483647 ms, almost 25 days.
    if (!parsed || !bytesRead || bytes < 0 || !deadlineRead || milliseconds <= 0 ||
        milliseconds > std::numeric_limits<int>::max() || addresses.size() != 1) {
        std::fprintf(stderr, "Usage: %s --max-bytes N --deadline MILLISECONDS -- ADDRESS\n",
                     argv[0]);
        return FetchStatus::Usage;
    }

    Fetch fetch(bytes, std::chrono::milliseconds(milliseconds));
    // The signal's argument becomes the value exec() returns, and so the process's exit status.
    QObject::connect(&fetch, &Fetch::ended, &application, &QCoreApplication::exit);
    fetch.start(QUrl(addresses.first()));
    return application.exec();
}
