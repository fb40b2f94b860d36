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
class HWAppDelegate;
class QGroupBox;
class QPushButton;

// "Choose Destination..." and "Remove Destination" in the Info pane's destination box, where
// the tool is the stand-in: the destination dialog, the confirmation, and the refresh of the
// panel after either.
class DestinationSetup : public QObject
{
    Q_OBJECT

public:
    explicit DestinationSetup(HWAppDelegate &controller);
    ~DestinationSetup() override;

    // Adds the two buttons to the box.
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

public:
    QPointer<QPushButton> chooseButton;
    QPointer<QPushButton> removeButton;
    QPointer<QPushButton> passwordButton;
    QPointer<DestinationDialog> dialog;
    QPointer<PasswordEntryDialog> passwordDialog;

private:
    HWAppDelegate &controller;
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
};
