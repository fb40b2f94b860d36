#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>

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
    // What the panel shows now: the destination's ID, empty when none is set.
    void showDestination(const QString &id, const QString &name);

    void chooseDestination();
    void removeDestination();

    QPointer<QPushButton> chooseButton;
    QPointer<QPushButton> removeButton;
    QPointer<DestinationDialog> dialog;

private:
    HWAppDelegate &controller;
    QString shownId;
    QString shownName;
    QPointer<QProcess> removal;

    void destinationSet();
    void removalFinished(int exitCode, QProcess::ExitStatus status);
    void tell(const QString &message, const QString &detail);
};
