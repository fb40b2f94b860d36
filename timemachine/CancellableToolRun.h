#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

class QTimer;

// How a run of the tool ended.
struct ToolRunEnd
{
    int exitCode = 0;
    QProcess::ExitStatus status = QProcess::NormalExit;
    QByteArray output;
    QByteArray errors;
    bool cancelled = false; // cancel() was asked before it ended

    bool succeeded() const { return status == QProcess::NormalExit && exitCode == 0; }
    bool exitedWith(int code) const { return status == QProcess::NormalExit && exitCode == code; }
};

// One run of the tool at a time, handed its secrets on its standard input (a command line is
// readable by every user of the machine), that the user can cancel: the tool is asked to
// stop, and killed if it has not after a few seconds. A dialog that sets a destination or a
// password runs the tool through this.
class CancellableToolRun : public QObject
{
    Q_OBJECT

public:
    explicit CancellableToolRun(const QString &toolPath, QObject *parent = nullptr);
    // A run still going is killed: nobody is left to hear how it ends.
    ~CancellableToolRun() override;

    // Does nothing while a run is going.
    void start(const QStringList &arguments, const QList<QByteArray> &inputLines);
    void cancel();
    bool isRunning() const { return process != nullptr; }
    bool isCancelling() const { return process && cancelled; }
    const QString &toolPath() const { return tool; }

signals:
    void finished(const ToolRunEnd &end);
    // The tool could not be run at all; `why` is the system's reason.
    void failedToStart(const QString &why);

private:
    QString tool;
    QPointer<QProcess> process;
    bool cancelled = false;
    QTimer *killTimer = nullptr;

    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);
};
