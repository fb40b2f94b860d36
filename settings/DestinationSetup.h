#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QVariantMap>
#include <memory>
#include <optional>

class DestinationDialog;
class FilesClient;
class PasswordEntryDialog;
class Alert;
class QGroupBox;
class QPushButton;

// "Choose Destination..." and "Remove Destination" in the Info pane's destination box, where
// the tool is the stand-in: the destination dialog, the confirmation, and the refresh of the
// panel after either.
class DestinationSetup : public QObject
{
    Q_OBJECT

public:
    DestinationSetup(const QString &tmutilPath, Alert &alert);
    ~DestinationSetup() override;

    // Adds the buttons to the box; its window is the dialogs' parent.
    void attach(QGroupBox *box);
    // What the panel shows now: the destination's record of `destinationinfo -X`, empty when
    // none is set.
    void showDestination(const QVariantMap &record);

    // The status record of `status -X` (nothing: none read): "Enter Password..." shows while
    // the last backup failed because the stored password no longer opens the repository.
    void showStatus(const std::optional<QVariantMap> &record);

    void chooseDestination();
    // What the first backup needs as far as known (the Files pane's estimate, else the one
    // counted while the dialog is open); -1 while unknown, when no warning can be given.
    qint64 firstBackupBytes() const;
    void removeDestination();

public slots:
    // "Enter Password...", also for a notification's action: asks for the repository's
    // changed password, stores it once it opens the repository, then starts a backup.
    void enterPassword();

signals:
    // A destination was set (the dialog ended well) or removed.
    void chosen();
    void removed();
    // The user asked for a backup (the first one, or after the password was typed).
    void backupWanted();

public:
    QPointer<QPushButton> chooseButton;
    QPointer<QPushButton> removeButton;
    QPointer<QPushButton> passwordButton;
    QPointer<DestinationDialog> dialog;
    QPointer<PasswordEntryDialog> passwordDialog;

private:
    QString tmutilPath;
    Alert &alert;
    QPointer<QGroupBox> box;
    QString shownId;
    QString shownName;
    QVariantMap shownRecord;
    bool passwordFailed = false;
    QString wrongPasswordId; // the destination whose password failed, when the tool names it
    QPointer<QProcess> removal;
    // While the dialog is open and the Files pane knows no estimate: one of its own.
    std::unique_ptr<FilesClient> estimator;
    qint64 estimatedBytes = -1;

    bool confirmRoomFor(const QString &folder);
    QPointer<QProcess> backupsQuery;

    void destinationSet();
    // An opened repository: the first backup is offered only when it holds none of ours.
    void askWhetherItHoldsBackups();
    void offerFirstBackup();
    void passwordStored();
    void removalFinished(int exitCode, QProcess::ExitStatus status);
    void tell(const QString &message, const QString &detail);
    QWidget *window() const;
};
