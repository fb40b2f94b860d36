#include "timemachine/ToolClient.h"

#include "timemachine/ToolDocuments.h"
#include "timemachine/ToolGate.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/LogCategories.h"

#include <QProcess>

ToolClient::ToolClient(UnixTask &unixTask, const Clock &clock, Log &log, ToolGate &gate,
                       QObject *parent)
    : QObject(parent), unixTask(unixTask), clock(clock), log(log), gate(gate)
{
}

void ToolClient::setToolPath(const QString &newPath)
{
    path = newPath;
    toolFound = false;
}

TaskResult ToolClient::run(const QStringList &arguments, bool captureStandardError)
{
    // After a quit request the program only waits for its main loop to end.
    if (!gate.allowsCommands())
        return {};
    const std::chrono::milliseconds bound = gate.bound(unixTask.bound());
    TaskResult result = unixTask.run(path, arguments, captureStandardError, bound);
    // The bound keeps a hung tool from freezing the main thread; the log says why it ended.
    if (result.timedOut) {
        log.info(lcToolClient(),
                 QStringLiteral("tmutil %1 did not finish within %2 seconds and was ended")
                     .arg(arguments.join(QLatin1Char(' ')))
                     .arg(std::chrono::duration<double>(bound).count()));
        gate.toolHung(clock.now(), log);
    } else if (result.started) {
        gate.toolAnswered(log);
    }
    return result;
}

bool ToolClient::startDetached(const QStringList &arguments)
{
    if (!gate.allowsCommands())
        return false;
    QProcess tool;
    tool.setProgram(path);
    tool.setArguments(arguments);
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    return tool.startDetached();
}

std::optional<QVariantMap> ToolClient::status()
{
    if (!toolFound)
        return std::nullopt;
    // A tool that hung is left alone for a while; meanwhile nothing is known to run. Such a
    // record, like one of a query that ran into its bound, is no answer: it shows as idle,
    // but nothing may take it for a backup's end.
    const QVariantMap noAnswer{{QStringLiteral("Status"), QStringLiteral("Idle")},
                               {QStringLiteral("NoAnswer"), true}};
    if (!gate.allowsQuery(clock.now()))
        return noAnswer;
    const TaskResult result = run({QStringLiteral("status"), QStringLiteral("-X")}, false);
    if (result.timedOut || !result.started)
        return noAnswer;
    return backupStatusFromToolOutput(result.output);
}

std::optional<QVariantList> ToolClient::destinations()
{
    // A tool that hung is left alone for a while: whoever asks keeps what it shows.
    if (!toolFound || !gate.allowsQuery(clock.now()))
        return std::nullopt;
    const TaskResult result = run({QStringLiteral("destinationinfo"), QStringLiteral("-X")}, false);
    return destinationsFromToolOutput(result.output);
}

std::optional<QVariantMap> ToolClient::refreshStatus()
{
    const std::optional<QVariantMap> record = status();
    emit statusRefreshed(record);
    return record;
}

TaskResult ToolClient::startBackup()
{
    return runControlCommand(QStringLiteral("startbackup"), QStringLiteral("startbackup"));
}

TaskResult ToolClient::stopBackup()
{
    return runControlCommand(QStringLiteral("stopbackup"), QStringLiteral("cancelbackup"));
}

// A failure gets its exit status logged too, because the tool's own words may not say that
// it failed.
TaskResult ToolClient::runControlCommand(const QString &command, const QString &logName)
{
    const TaskResult result = run({command}, true);
    log.info(
        lcToolClient(),
        QStringLiteral("%1 returned: %2").arg(logName, QString::fromUtf8(result.output).trimmed()));
    if (!result.succeeded())
        log.info(lcToolClient(), QStringLiteral("%1 failed with exit status %2")
                                     .arg(command)
                                     .arg(qint64(result.exitStatus)));
    return result;
}
