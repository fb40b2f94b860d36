/*
 * Passes canned answers to the fixture script through files in a temporary directory, whose path
 * the script inherits in an environment variable. An answer is a file named after the command
 * line, with its exit status and optional delay in files beside it; the list of calls comes back
 * through another file there. Construct the object before the code under test runs the tool, since
 * a child process gets the environment as it is when it starts.
 */
#include "tests/support/FakeTmutil.h"

#include <QFile>

namespace {
const char *const directoryVariable = "FAKE_TMUTIL_DIR";

// {"status", "-X"} gives "status_-X", and an argument "/a/b" gives "%a%b".
QString answerName(const QStringList &arguments)
{
    // A path's slashes cannot be in a file name: they are written as '%'.
    return arguments.join(QLatin1Char('_')).replace(QLatin1Char('/'), QLatin1Char('%'));
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
}
} // namespace

FakeTmutil::FakeTmutil() : previousDirectory(qgetenv(directoryVariable))
{
    qputenv(directoryVariable, directory.path().toLocal8Bit());
}

FakeTmutil::~FakeTmutil()
{
    qputenv(directoryVariable, previousDirectory);
}

QString FakeTmutil::path()
{
    return QStringLiteral(BRINDLEWICK_FIXTURES_DIR "/tmutil");
}

void FakeTmutil::setAnswer(const QStringList &arguments, const QByteArray &output, int exitStatus,
                           double sleepSeconds)
{
    const QString base = directory.filePath(answerName(arguments));
    writeFile(base, output);
    writeFile(base + ".exit", QByteArray::number(exitStatus));
    // An earlier answer to the same command line may have left a delay behind.
    if (sleepSeconds > 0)
        writeFile(base + ".sleep", QByteArray::number(sleepSeconds));
    else
        QFile::remove(base + ".sleep");
}

QStringList FakeTmutil::calls() const
{
    QFile file(directory.filePath(QStringLiteral("calls")));
    // No call has been recorded since the start or the last clearCalls().
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void FakeTmutil::clearCalls()
{
    QFile::remove(directory.filePath(QStringLiteral("calls")));
}

QByteArray propertyListDocument(const QByteArray &dictionaryBody)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n" +
           dictionaryBody + "\n</dict>\n</plist>\n";
}
