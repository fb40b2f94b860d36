#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>

// Runs one tool's commands one after another, asynchronously (QProcess, arguments as a list,
// no shell, standard input closed), each within a time bound.
class SequentialTool : public QObject
{
    Q_OBJECT

public:
    struct Answer
    {
        bool started = false;
        bool timedOut = false;
        int exitCode = -1;
        QByteArray out, err;
        bool ok() const { return started && !timedOut && exitCode == 0; }
        // The tool's own message, else why it did not answer.
        QString detail() const;
    };
    using Handler = std::function<void(const Answer &)>;

    SequentialTool(const QString &tool, std::chrono::milliseconds bound, QObject *parent = nullptr);
    ~SequentialTool() override;

    void run(const QStringList &arguments, Handler done);
    // Ends the command running and forgets those waiting; their handlers are not called.
    void stop();
    bool busy() const { return current != nullptr; }

    // Standard error lines of the command running, as they come.
    std::function<void(const QByteArray &line)> onErrorLine;

private:
    struct Job
    {
        QStringList arguments;
        Handler done;
    };
    QString tool;
    std::chrono::milliseconds bound;
    QQueue<Job> waiting;
    QPointer<QProcess> current;
    Handler currentDone;
    QTimer deadline;
    QByteArray errBuffer, errSeen;
    bool timedOut = false;

    void startNext();
    void finished(int exitCode, QProcess::ExitStatus status);
    void failedToStart();
    void readErrors();
};
