#include "settings/SettingsWindow.h"

#include "platform/Clock.h"
#include "platform/Formatters.h"
#include "platform/Preferences.h"
#include "platform/UserDefaults.h"
#include "settings/AddressMasking.h"
#include "settings/DestinationSetup.h"
#include "settings/KeepingPanel.h"
#include "settings/LastResultText.h"
#include "settings/SettingsResources.h"
#include "timemachine/DestinationRoom.h"
#include "timemachine/PropertyList.h"

#include "ui_SettingsWindow.h"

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

// Where the backups go: a folder's full path, or the server address, whose password the panel
// never shows.
QString displayedAddress(const QVariantMap &record)
{
    const QString kind = record.value(QStringLiteral("Kind")).toString();
    const QString where = destinationRoomFrom(record).where;
    if (kind == QLatin1String("Local") && !where.isEmpty())
        return where;
    if (!record.contains(QStringLiteral("URL")))
        return QStringLiteral("-");
    return maskedAddress(record.value(QStringLiteral("URL")).toString());
}

// The tool names the kind in its own words; the two it documents are shown in the user's
// language, any other as the tool wrote it.
QString kindText(const QString &kind)
{
    //: The kind of a backup destination: a disk or folder of this computer.
    if (kind == QLatin1String("Local"))
        return SettingsWindow::tr("Local");
    //: The kind of a backup destination: a server on the network.
    if (kind == QLatin1String("Network"))
        return SettingsWindow::tr("Network");
    return kind;
}

void setText(QLineEdit *field, const QString &text)
{
    if (field)
        field->setText(text);
}

QLineEdit *field(const QWidget *window, const char *name)
{
    return window ? window->findChild<QLineEdit *>(QLatin1String(name)) : nullptr;
}

// Free and used space and the backups' dates; "-" for what is not known (yet).
void showRoom(const QWidget *window, const DestinationRoom &room, const ByteFormatter &bytes,
              const DateFormatter &dates)
{
    const auto size = [&](qint64 count) {
        return count < 0 ? QStringLiteral("-") : bytes.stringFromByteCount(count);
    };
    const auto date = [&](const QDateTime &when) {
        return when.isValid() ? dates.stringFromDate(when) : QStringLiteral("-");
    };
    setText(field(window, "InfoVolumeFree"), size(room.freeBytes));
    setText(field(window, "InfoVolumeUsed"), size(room.usedBytes));
    setText(field(window, "InfoOldestBackup"), date(room.oldestBackup));
    setText(field(window, "InfoLatestBackup"), date(room.latestBackup));
}

} // namespace

void SettingsWindow::refreshInfo()
{
    // A window not built yet shows nothing: no tool is asked for it.
    if (!ui)
        return;
    showDestinationRecords(sources.destinations ? sources.destinations() : std::nullopt);
    // The status is asked for where something shows it: the set-up's password button, or the
    // last result of the Info pane on screen (choosing the pane reads it afresh).
    const bool statusShown = destinationSetup || ui->tabs->currentWidget() == ui->infoTab;
    const std::optional<QVariantMap> status =
        statusShown && sources.status ? sources.status() : std::nullopt;
    if (destinationSetup)
        destinationSetup->showStatus(status);
    // A record without an answer says nothing new: what is shown stays.
    if (status && !status->value(QStringLiteral("NoAnswer")).toBool())
        ui->InfoLastResult->setPlainText(
            lastResultText(status->value(QStringLiteral("LastResult")), parts.clock.now(),
                           [this](const QDateTime &date) { return dateText(date); }));
    if (auto *keeping = window->findChild<KeepingPanel *>())
        keeping->refreshVerification();
    showCopyFigures();
}

void SettingsWindow::showDestinationRecords(const std::optional<QVariantList> &destinations)
{
    std::optional<DestinationRoom> room;
    if (destinations && !destinations->isEmpty()) {
        ui->InfoDestinationBox->setTitle(destinations->size() == 1
                                             ? tr("Backup Destination Info")
                                             : tr("Last Backup Destination Info"));
        // Every marked record overwrites the fields in turn: the last one stays.
        for (const QVariant &entry : *destinations) {
            const QVariantMap record = entry.toMap();
            if (propertyListInteger(record.value(QStringLiteral("LastDestination"))) != 1)
                continue;
            const QString kind = record.value(QStringLiteral("Kind")).toString();
            setText(ui->InfoVolumeType, kindText(kind));
            ui->InfoVolumeImage->setPixmap(
                destinationIcon(kind, ui->InfoVolumeImage->devicePixelRatioF()));
            setText(ui->InfoVolumeName, record.value(QStringLiteral("Name")).toString());
            setText(ui->InfoVolumeID, record.value(QStringLiteral("ID")).toString());
            setText(ui->InfoVolumeURL, displayedAddress(record));
            room = destinationRoomFrom(record);
            if (destinationSetup)
                destinationSetup->showDestination(record);
        }
    } else if (destinations) {
        if (destinationSetup)
            destinationSetup->showDestination({});
        room = DestinationRoom();
    }
    // Before start-up's step there is nothing to render with.
    if (room && dateFormatter && byteFormatter)
        showRoom(window.get(), *room, *byteFormatter, *dateFormatter);
}

void SettingsWindow::showCopyFigures()
{
    if (!dateFormatter || !byteFormatter)
        return;
    const QDateTime lastBackup = parts.defaults.dateForKey(PreferenceKey::LastBackup);
    if (lastBackup != LastBackupSentinelDate())
        ui->InfoLastBox->setTitle(
            tr("Last Backup (%1)").arg(dateFormatter->stringFromDate(lastBackup)));
    const CopyFigures figures = sources.copyFigures ? sources.copyFigures() : CopyFigures();
    setText(ui->InfoLastFiles, QString::number(figures.filesLastBackup));
    setText(ui->InfoLastBytes, byteFormatter->stringFromByteCount(figures.bytesLastBackup));
    setText(ui->InfoTotalFiles, QString::number(figures.filesTotal));
    setText(ui->InfoTotalBytes, byteFormatter->stringFromByteCount(figures.bytesTotal));
}

// The panel shows no destination any more until the tool names one.
void SettingsWindow::clearDestination()
{
    if (!ui)
        return;
    for (QLineEdit *field :
         {ui->InfoVolumeType, ui->InfoVolumeName, ui->InfoVolumeID, ui->InfoVolumeURL})
        field->clear();
    ui->InfoVolumeImage->clear();
}
