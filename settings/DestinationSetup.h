#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QVariantMap>

class DestinationDialog;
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

    void chooseDestination();
    void removeDestination();

    QPointer<QPushButton> chooseButton;
    QPointer<QPushButton> removeButton;
    QPointer<DestinationDialog> dialog;

private:
    HWAppDelegate &controller;
    QString shownId;
    QString shownName;
    QVariantMap shownRecord;
    QPointer<QProcess> removal;
    QPointer<QProcess> backupsQuery;

    void destinationSet();
    // An opened repository: the first backup is offered only when it holds none of ours.
    void askWhetherItHoldsBackups();
    void offerFirstBackup();
    void removalFinished(int exitCode, QProcess::ExitStatus status);
    void tell(const QString &message, const QString &detail);
};
