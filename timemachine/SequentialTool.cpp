/*
 * Queues commands and runs them with at most one process alive as the current one. run() starts a
 * command at once when none is current; otherwise finished() or failedToStart() takes the next
 * from the queue. Both clear the current process, start the next command and only then call the
 * handler of the one that ended. The timer kills a command that exceeds the bound, and its answer
 * then arrives through finished() as usual.
 */
#include "timemachine/SequentialTool.h"

#include <QCoreApplication>

QString SequentialTool::Answer::detail() const
{
    // The tool's lines less its "tmutil: " prefix, which says nothing in a window.
    QStringList lines = QString::fromLocal8Bit(err).trimmed().split(QLatin1Char('\n'));
    // The 8 removed characters are the length of the prefix, its space included.
    for (QString &line : lines)
        if (line.startsWith(QLatin1String("tmutil: ")))
            line.remove(0, 8);
    const QString said = lines.join(QLatin1Char('\n')).trimmed();
    if (!said.isEmpty())
        return said;
    if (!started)
        return QCoreApplication::translate("SequentialTool",
                                           "The backup tool could not be started.");
    if (timedOut)
        return QCoreApplication::translate("SequentialTool",
                                           "The backup tool did not answer in time.");
    return QCoreApplication::translate("SequentialTool", "The backup tool ended with code %1.")
        .arg(exitCode);
}

SequentialTool::SequentialTool(const QString &tool, std::chrono::milliseconds bound,
                               QObject *parent)
    : QObject(parent), tool(tool), bound(bound)
{
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, this, [this] {
        if (!current)
            return;
        // Set before the kill, because finished() copies the flag into the answer.
        timedOut = true;
        current->kill();
    });
}

SequentialTool::~SequentialTool()
{
    stop();
}

void SequentialTool::run(const QStringList &arguments, Handler done)
{
    waiting.enqueue({arguments, std::move(done)});
    if (!current)
        startNext();
}

void SequentialTool::stop()
{
    waiting.clear();
    deadline.stop();
    if (QProcess *p = current) {
        current = nullptr;
        // Disconnecting first keeps the wait below from reaching finished(), which would call the
        // handler of a stopped command.
        p->disconnect(this);
        p->kill();
        p->waitForFinished(2000);
        p->deleteLater();
    }
}

void SequentialTool::startNext()
{
    if (waiting.isEmpty())
        return;
    Job job = waiting.dequeue();
    currentDone = std::move(job.done);
    errBuffer.clear();
    errSeen.clear();
    timedOut = false;
    auto *p = new QProcess(this);
    // Set before start(), which can report a failure at once: the error handler acts only when
    // this process is the current one.
    current = p;
    connect(p, &QProcess::finished, this, &SequentialTool::finished);
    connect(p, &QProcess::errorOccurred, this, [this, p](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart && current == p)
            failedToStart();
    });
    connect(p, &QProcess::readyReadStandardError, this, &SequentialTool::readErrors);
    deadline.start(bound);
    p->start(tool, job.arguments, QIODevice::ReadWrite);
    // After an immediate failure, current is already null or the next command's process.
    if (current == p)
        p->closeWriteChannel();
}

void SequentialTool::readErrors()
{
    if (!current)
        return;
    const QByteArray chunk = current->readAllStandardError();
    // The size is tested before adding, so the text kept for the answer can pass 64 KiB by part of
    // one chunk. Lines are still delivered beyond that.
    if (errSeen.size() < (1 << 16))
        errSeen += chunk;
    errBuffer += chunk;
    for (qsizetype nl; (nl = errBuffer.indexOf('\n')) >= 0;) {
        const QByteArray line = errBuffer.left(nl);
        errBuffer.remove(0, nl + 1);
        if (onErrorLine)
            onErrorLine(line);
    }
}

void SequentialTool::finished(int exitCode, QProcess::ExitStatus status)
{
    QProcess *p = current;
    if (!p)
        return;
    // Takes the last error output while current still points to this process, since readErrors()
    // reads from it.
    readErrors();
    deadline.stop();
    Answer a;
    a.started = true;
    a.timedOut = timedOut;
    a.exitCode = status == QProcess::NormalExit ? exitCode : -1;
    a.out = p->readAllStandardOutput();
    a.err = errSeen;
    current = nullptr;
    p->deleteLater();
    // Moved out first because startNext() overwrites currentDone. As the next command starts
    // before the handler runs, a command the handler adds goes behind those already waiting.
    Handler done = std::move(currentDone);
    startNext();
    if (done)
        done(a);
}

void SequentialTool::failedToStart()
{
    QProcess *p = current;
    deadline.stop();
    current = nullptr;
    p->disconnect(this);
    p->deleteLater();
    Handler done = std::move(currentDone);
    startNext();
    // A default answer has started false, from which detail() tells that the tool could not be
    // started.
    if (done)
        done(Answer{});
}
