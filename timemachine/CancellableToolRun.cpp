/*
 * Runs one process at a time and reports its end through one of two signals. A non-null process
 * pointer marks a run as going, and both end handlers clear it before they emit, so a receiver may
 * start the next run from its slot. Cancelling asks the process to terminate and arms a timer that
 * kills it.
 */
#include "timemachine/CancellableToolRun.h"

#include <QTimer>

namespace {

// A tool that ignores the request to stop is ended after this long.
constexpr int killAfterMs = 5000;

} // namespace

CancellableToolRun::CancellableToolRun(const QString &toolPath, QObject *parent)
    : QObject(parent), tool(toolPath), killTimer(new QTimer(this))
{
    killTimer->setSingleShot(true);
    connect(killTimer, &QTimer::timeout, this, [this] {
        if (process)
            process->kill();
    });
}

CancellableToolRun::~CancellableToolRun()
{
    if (process) {
        // Disconnected first, because waitForFinished() can emit finished and would call back into
        // an object being destroyed.
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
    }
}

void CancellableToolRun::start(const QStringList &arguments, const QList<QByteArray> &inputLines)
{
    if (process)
        return;
    cancelled = false;
    process = new QProcess(this);
    connect(process, &QProcess::finished, this, &CancellableToolRun::onFinished);
    connect(process, &QProcess::errorOccurred, this, &CancellableToolRun::onError);
    process->start(tool, arguments);
    // Qt reports some failures to start inside start() itself, and onError has let it go.
    if (!process)
        return;
    for (const QByteArray &line : inputLines)
        process->write(line + '\n');
    // Ends the tool's standard input, so a tool that reads until end of file does not wait
    // forever.
    process->closeWriteChannel();
}

void CancellableToolRun::cancel()
{
    if (!process || cancelled)
        return;
    cancelled = true;
    process->terminate();
    killTimer->start(killAfterMs);
}

void CancellableToolRun::onFinished(int exitCode, QProcess::ExitStatus status)
{
    killTimer->stop();
    QProcess *done = process;
    process = nullptr;
    ToolRunEnd end;
    end.exitCode = exitCode;
    end.status = status;
    end.output = done->readAllStandardOutput();
    end.errors = done->readAllStandardError();
    end.cancelled = cancelled;
    // Deleted later because this slot runs inside the process's own signal.
    done->deleteLater();
    emit finished(end);
}

void CancellableToolRun::onError(QProcess::ProcessError error)
{
    // Other errors, such as a crash, are left to onFinished; a failed start never emits finished.
    if (error != QProcess::FailedToStart || !process)
        return;
    const QString why = process->errorString();
    process->deleteLater();
    process = nullptr;
    emit failedToStart(why);
}
