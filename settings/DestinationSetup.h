#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <memory>

class DestinationDialog;
class FilesClient;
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
    // What the panel shows now: the destination's ID, empty when none is set.
    void showDestination(const QString &id, const QString &name);

    void chooseDestination();
    // What the first backup needs as far as known (the Files pane's estimate, else the one
    // counted while the dialog is open); -1 while unknown, when no warning can be given.
    qint64 firstBackupBytes() const;
    void removeDestination();

    QPointer<QPushButton> chooseButton;
    QPointer<QPushButton> removeButton;
    QPointer<DestinationDialog> dialog;

private:
    HWAppDelegate &controller;
    QString shownId;
    QString shownName;
    QPointer<QProcess> removal;
    // While the dialog is open and the Files pane knows no estimate: one of its own.
    std::unique_ptr<FilesClient> estimator;
    qint64 estimatedBytes = -1;

    bool confirmRoomFor(const QString &folder);

    void destinationSet();
    void removalFinished(int exitCode, QProcess::ExitStatus status);
    void tell(const QString &message, const QString &detail);
};
