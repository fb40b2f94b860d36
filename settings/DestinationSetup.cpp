#include "settings/DestinationSetup.h"

#include "app/HWAppDelegate.h"
#include "platform/Alert.h"
#include "settings/DestinationDialog.h"
#include "settings/FilesPane.h"
#include "settings/RoomCheck.h"
#include "timemachine/FilesClient.h"
#include "timemachine/ToolFailure.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QPushButton>

DestinationSetup::DestinationSetup(HWAppDelegate &controller) : controller(controller) {}

DestinationSetup::~DestinationSetup()
{
    estimator.reset();
    if (removal) {
        removal->disconnect(this);
        removal->waitForFinished(5000);
    }
}

void DestinationSetup::attach(QGroupBox *box)
{
    auto *layout = box ? qobject_cast<QBoxLayout *>(box->layout()) : nullptr;
    if (!layout)
        return;
    auto *column = new QVBoxLayout;
    chooseButton = new QPushButton(QStringLiteral("Choose Destination..."), box);
    chooseButton->setObjectName(QStringLiteral("ChooseDestinationButton"));
    removeButton = new QPushButton(QStringLiteral("Remove Destination"), box);
    removeButton->setObjectName(QStringLiteral("RemoveDestinationButton"));
    removeButton->setVisible(!shownId.isEmpty());
    column->addWidget(chooseButton);
    column->addWidget(removeButton);
    column->addStretch();
    layout->addLayout(column);
    connect(chooseButton, &QPushButton::clicked, this, &DestinationSetup::chooseDestination);
    connect(removeButton, &QPushButton::clicked, this, &DestinationSetup::removeDestination);
}

void DestinationSetup::showDestination(const QString &id, const QString &name)
{
    shownId = id;
    shownName = name;
    if (removeButton)
        removeButton->setVisible(!id.isEmpty());
}

void DestinationSetup::chooseDestination()
{
    if (dialog) {
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    dialog = new DestinationDialog(controller.platform.tmutilPath, controller.window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, &DestinationSetup::destinationSet);
    dialog->roomCheck = [this](const QString &folder) { return confirmRoomFor(folder); };
    connect(dialog, &QDialog::finished, this, [this] {
        if (estimator)
            estimator->cancel();
        estimator.reset();
    });
    // The warning about a small disk needs the first backup's size: counted while the user
    // fills in the dialog, unless the Files pane already knows it.
    estimatedBytes = -1;
    const FilesPane *pane =
        controller.window() ? controller.window()->findChild<FilesPane *>() : nullptr;
    if (!pane || pane->estimatedBytes() < 0) {
        estimator = makeStandInFilesClient(controller.platform.tmutilPath);
        connect(estimator.get(), &FilesClient::estimateReady, this,
                [this](const FilesEstimate &estimate) { estimatedBytes = estimate.total.bytes; });
        estimator->estimate();
    }
    dialog->open();
}

qint64 DestinationSetup::firstBackupBytes() const
{
    const FilesPane *pane =
        controller.window() ? controller.window()->findChild<FilesPane *>() : nullptr;
    return pane && pane->estimatedBytes() >= 0 ? pane->estimatedBytes() : estimatedBytes;
}

bool DestinationSetup::confirmRoomFor(const QString &folder)
{
    return confirmRoom(controller.platform.alert, freeBytesForFolder(folder).value_or(-1),
                       firstBackupBytes());
}

void DestinationSetup::destinationSet()
{
    controller.updateInfo();
    controller.destinationChanged();
    AlertSpec offer;
    offer.message = QStringLiteral("The backup destination is set");
    offer.informativeText =
        QStringLiteral("Make the first backup now? Later ones follow the schedule you chose.");
    offer.defaultButton = QStringLiteral("Back Up Now");
    offer.alternateButton = QStringLiteral("Later");
    if (controller.platform.alert.runModal(offer) == Alert::DefaultButton)
        controller.runTimeMachineBackup();
}

void DestinationSetup::removeDestination()
{
    if (shownId.isEmpty() || removal)
        return;
    AlertSpec confirm;
    confirm.message = QStringLiteral("Remove the backup destination \"%1\"?").arg(shownName);
    confirm.informativeText =
        QStringLiteral("Brindlewick no longer backs up there. The backups themselves are kept; "
                       "choose the same destination again to reach them.");
    confirm.defaultButton = QStringLiteral("Remove");
    confirm.alternateButton = QStringLiteral("Cancel");
    if (controller.platform.alert.runModal(confirm) != Alert::DefaultButton)
        return;
    removal = new QProcess(this);
    connect(removal, &QProcess::finished, this, &DestinationSetup::removalFinished);
    connect(removal, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || !removal)
            return;
        const QString why = removal->errorString();
        removal->deleteLater();
        removal = nullptr;
        if (removeButton)
            removeButton->setEnabled(true);
        tell(QStringLiteral("The destination could not be removed"), why);
    });
    if (removeButton)
        removeButton->setEnabled(false);
    removal->start(controller.platform.tmutilPath, {QStringLiteral("removedestination"), shownId});
    // Qt reports some failures from inside start(), and the handler above has let it go.
    if (removal)
        removal->closeWriteChannel();
}

void DestinationSetup::removalFinished(int exitCode, QProcess::ExitStatus status)
{
    QProcess *done = removal;
    removal = nullptr;
    const QByteArray errors = done->readAllStandardError();
    done->deleteLater();
    if (removeButton)
        removeButton->setEnabled(true);
    if (status != QProcess::NormalExit || exitCode != 0) {
        const QString line = lastToolLine(errors);
        tell(QStringLiteral("The destination could not be removed"),
             line.isEmpty() ? QStringLiteral("The tool %1.").arg(toolEndText(exitCode, status))
                            : line);
        return;
    }
    // The panel shows no destination any more until the tool names one.
    for (QLineEdit *field : {controller.InfoVolumeType.data(), controller.InfoVolumeName.data(),
                             controller.InfoVolumeID.data(), controller.InfoVolumeURL.data()})
        if (field)
            field->clear();
    if (controller.InfoVolumeImage)
        controller.InfoVolumeImage->clear();
    showDestination({}, {});
    controller.updateInfo();
    controller.destinationChanged();
}

void DestinationSetup::tell(const QString &message, const QString &detail)
{
    AlertSpec alert;
    alert.message = message;
    alert.informativeText = detail;
    alert.defaultButton = QStringLiteral("OK");
    controller.platform.alert.runModal(alert);
}
