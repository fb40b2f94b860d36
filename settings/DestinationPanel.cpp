#include "app/HWAppDelegate.h"

#include "platform/UserDefaults.h"
#include "settings/AddressMasking.h"
#include "settings/DestinationSetup.h"
#include "settings/SettingsResources.h"
#include "statistics/CopyStatistics.h"
#include "timemachine/PropertyList.h"

#include <QIcon>

namespace {

const QSize iconSize(64, 64);

// The icon of a destination's kind, drawn from its resource file; a missing or unreadable file
// gives no image. Qt's SVG icon engine draws it, so that the SVG renderer is loaded only once
// this panel shows, not with the program.
QPixmap destinationIcon(const QString &kind, qreal devicePixelRatio)
{
    const QString name = kind == QLatin1String("Network") ? QStringLiteral("GenericFileServerIcon")
                                                          : QStringLiteral("External");
    loadSettingsResources();
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(name)).pixmap(iconSize, devicePixelRatio);
}

// A network address may carry the account's password; the panel never shows it.
QString displayedAddress(const QVariantMap &record)
{
    if (!record.contains(QStringLiteral("URL")))
        return QStringLiteral("-");
    return maskedAddress(record.value(QStringLiteral("URL")).toString());
}

void setText(QLineEdit *field, const QString &text)
{
    if (field)
        field->setText(text);
}

} // namespace

void HWAppDelegate::updateInfo()
{
    const std::optional<QVariantList> destinations = getDestinationInfo();
    if (destinations && !destinations->isEmpty()) {
        if (InfoDestinationBox)
            InfoDestinationBox->setTitle(destinations->size() == 1
                                             ? QStringLiteral("Backup Destination Info")
                                             : QStringLiteral("Last Backup Destination Info"));
        // Every marked record overwrites the fields in turn: the last one stays.
        for (const QVariant &entry : *destinations) {
            const QVariantMap record = entry.toMap();
            if (propertyListInteger(record.value(QStringLiteral("LastDestination"))) != 1)
                continue;
            const QString kind = record.value(QStringLiteral("Kind")).toString();
            setText(InfoVolumeType, kind);
            if (InfoVolumeImage)
                InfoVolumeImage->setPixmap(
                    destinationIcon(kind, InfoVolumeImage->devicePixelRatioF()));
            setText(InfoVolumeName, record.value(QStringLiteral("Name")).toString());
            setText(InfoVolumeID, record.value(QStringLiteral("ID")).toString());
            setText(InfoVolumeURL, displayedAddress(record));
            if (destinationSetup)
                destinationSetup->showDestination(record);
        }
    } else if (destinations && destinationSetup) {
        destinationSetup->showDestination({});
    }
    if (destinationSetup)
        destinationSetup->showStatus(BackupStatus());

    // Before start-up has created the formatters there is nothing to render with.
    if (!dateFormatter || !byteFormatter)
        return;
    const QDateTime lastBackup = platform.defaults.dateForKey(PreferenceKey::LastBackup);
    if (InfoLastBox && lastBackup != LastBackupSentinelDate())
        InfoLastBox->setTitle(
            QStringLiteral("Last Backup (%1)").arg(dateFormatter->stringFromDate(lastBackup)));
    setText(InfoLastFiles, QString::number(statistics->filesLastBackup()));
    setText(InfoLastBytes, byteFormatter->stringFromByteCount(statistics->bytesLastBackup()));
    setText(InfoTotalFiles, QString::number(statistics->filesTotal()));
    setText(InfoTotalBytes, byteFormatter->stringFromByteCount(statistics->bytesTotal()));
}
