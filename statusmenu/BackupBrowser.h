#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>

struct Platform;

// "Browse Backups...": runs `tmutil browse` without blocking the menu, opens the folder it
// prints in the desktop's file manager, and shows the tool's line in an alert when it fails.
// A browse started here is stopped (`tmutil browse --stop`) when this ends with the program.
class BackupBrowser : public QObject
{
    Q_OBJECT

public:
    explicit BackupBrowser(Platform &platform, QObject *parent = nullptr);
    ~BackupBrowser() override;

    void browse();
    bool isRunning() const { return process != nullptr; }
    // Ends what a browse started here still serves; returns at once.
    void stopServing();

private:
    Platform &platform;
    QPointer<QProcess> process;
    bool started = false;

    void finished(int exitCode, QProcess::ExitStatus status);
    void failedToStart(QProcess::ProcessError error);
    void showFailure(const QString &line);
};
