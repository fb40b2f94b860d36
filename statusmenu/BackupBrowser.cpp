/*
 * Runs the tool's browse command as a child process and turns its answer into an opened folder or
 * an alert. browse() keeps at most one process at a time, and either finished() or failedToStart()
 * lets it go, after which a new browse can begin. The started flag outlives the process, since
 * what the browse serves must still be stopped later.
 */
#include "statusmenu/BackupBrowser.h"

#include "platform/Alert.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "timemachine/ToolFailure.h"

#include <QUrl>

BackupBrowser::BackupBrowser(Platform &platform, QObject *parent)
    : QObject(parent), platform(platform)
{
}

BackupBrowser::~BackupBrowser()
{
    if (process) {
        // Disconnected first, so that killing the process cannot call finished() during
        // destruction; the wait is limited to one second.
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
    }
    stopServing();
}

void BackupBrowser::browse()
{
    if (process)
        return; // the folder opens when the running call answers
    process = new QProcess(this);
    connect(process, &QProcess::finished, this, &BackupBrowser::finished);
    connect(process, &QProcess::errorOccurred, this, &BackupBrowser::failedToStart);
    started = true;
    process->start(platform.tmutilPath, {QStringLiteral("browse")});
    // Qt reports some failures from inside start(), and failedToStart has let the process go.
    if (process)
        process->closeWriteChannel();
}

void BackupBrowser::stopServing()
{
    if (!started)
        return;
    // Cleared here, so the destructor does not send a second stop after an explicit one.
    started = false;
    // Detached: quitting does not wait for the mount to end.
    QProcess::startDetached(platform.tmutilPath,
                            {QStringLiteral("browse"), QStringLiteral("--stop")});
}

void BackupBrowser::finished(int exitCode, QProcess::ExitStatus status)
{
    // The member is cleared before any alert, so a new browse can start while the alert is open.
    QProcess *done = process;
    process = nullptr;
    const QString out = QString::fromUtf8(done->readAllStandardOutput()).trimmed();
    const QByteArray errors = done->readAllStandardError();
    done->deleteLater();
    // Only the last line is taken as the folder: "Mounting\n/mnt/b" gives "/mnt/b".
    const QString folder = out.section(QLatin1Char('\n'), -1);
    if (status == QProcess::NormalExit && exitCode == 0 && folder.startsWith(QLatin1Char('/'))) {
        // Without a file manager the user still learns where the backups are.
        if (!platform.workspace.openUrl(QUrl::fromLocalFile(folder)))
            showFailure(QStringLiteral("The backups are in %1, but no file manager could be "
                                       "started to show that folder.")
                            .arg(folder));
        return;
    }
    const QString line = lastToolLine(errors);
    showFailure(line.isEmpty()
                    ? QStringLiteral("tmutil browse %1.").arg(toolEndText(exitCode, status))
                    : line);
}

void BackupBrowser::failedToStart(QProcess::ProcessError error)
{
    // A crash also ends in finished(), which reports it, so handling it here would show two
    // alerts.
    if (error != QProcess::FailedToStart || !process)
        return;
    const QString why = process->errorString();
    process->deleteLater();
    process = nullptr;
    showFailure(QStringLiteral("%1 could not be run: %2").arg(platform.tmutilPath, why));
}

void BackupBrowser::showFailure(const QString &line)
{
    AlertSpec alert;
    alert.message = QStringLiteral("The backups cannot be shown");
    alert.informativeText = line;
    alert.defaultButton = QStringLiteral("OK");
    platform.alert.runModal(alert);
}
