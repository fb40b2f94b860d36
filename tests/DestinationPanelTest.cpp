#include "platform/Formatters.h"
#include "tests/support/SettingsFixture.h"

#include "platform/UserDefaults.h"
#include "settings/AddressMasking.h"
#include "statistics/CopyStatistics.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace {

using namespace PreferenceKey;

QByteArray destinations(const QByteArray &records)
{
    return propertyListDocument("<key>Destinations</key><array>" + records + "</array>");
}

QByteArray record(const QByteArray &body)
{
    return "<dict>" + body + "</dict>";
}

const QByteArray networkShare = record("<key>Kind</key><string>Network</string>"
                                       "<key>Name</key><string>Archive</string>"
                                       "<key>ID</key><string>5F1C-NET</string>"
                                       "<key>URL</key><string>smb://nas.local/Archive</string>"
                                       "<key>LastDestination</key><integer>1</integer>");
const QByteArray localDisk = record("<key>Kind</key><string>Local</string>"
                                    "<key>Name</key><string>Pocket Drive</string>"
                                    "<key>ID</key><string>77AB-LOC</string>"
                                    "<key>LastDestination</key><integer>1</integer>");
const QByteArray unmarkedDisk = record("<key>Kind</key><string>Local</string>"
                                       "<key>Name</key><string>Spare</string>"
                                       "<key>ID</key><string>0000-OLD</string>"
                                       "<key>LastDestination</key><integer>0</integer>");

// The picture a resource icon gives at the panel's size.
QImage iconImage(const QString &name, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer(QStringLiteral(":/icons/%1.svg").arg(name)).render(&painter);
    return image;
}

class DestinationPanel : public SettingsWindowTest
{
protected:
    DestinationPanel()
    {
        settings().startUpReached();
        tmutil.clearCalls();
    }

    struct Shown
    {
        QString title, kind, name, id, url;
        bool operator==(const Shown &) const = default;
    };

    Shown shown() const
    {
        return {
            settingsControl<QGroupBox>(*controller.settingsWindow, "InfoDestinationBox")->title(),
            settingsControl<QLineEdit>(*controller.settingsWindow, "InfoVolumeType")->text(),
            settingsControl<QLineEdit>(*controller.settingsWindow, "InfoVolumeName")->text(),
            settingsControl<QLineEdit>(*controller.settingsWindow, "InfoVolumeID")->text(),
            settingsControl<QLineEdit>(*controller.settingsWindow, "InfoVolumeURL")->text()};
    }

    void showEarlierDestination()
    {
        settingsControl<QGroupBox>(*controller.settingsWindow, "InfoDestinationBox")
            ->setTitle("Earlier");
        for (QLineEdit *field :
             {settingsControl<QLineEdit>(*controller.settingsWindow, "InfoVolumeType"),
              settingsControl<QLineEdit>(*controller.settingsWindow, "InfoVolumeName"),
              settingsControl<QLineEdit>(*controller.settingsWindow, "InfoVolumeID"),
              settingsControl<QLineEdit>(*controller.settingsWindow, "InfoVolumeURL")})
            field->setText("earlier");
    }

    QImage shownIcon() const
    {
        const QPixmap pixmap =
            settingsControl<QLabel>(*controller.settingsWindow, "InfoVolumeImage")->pixmap();
        return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
};

TEST_F(DestinationPanel, ShowsTheMarkedRecordWithTheTitleForTheCount)
{
    struct Case
    {
        const char *name;
        QByteArray records;
        Shown expected;
    };
    const std::vector<Case> cases = {
        {"one network record",
         networkShare,
         {"Backup Destination Info", "Network", "Archive", "5F1C-NET", "smb://nas.local/Archive"}},
        {"second of two marked, no address",
         unmarkedDisk + localDisk,
         {"Last Backup Destination Info", "Local", "Pocket Drive", "77AB-LOC", "-"}},
        {"several marked: the last stays",
         localDisk + networkShare,
         {"Last Backup Destination Info", "Network", "Archive", "5F1C-NET",
          "smb://nas.local/Archive"}},
        {"none marked: only the title",
         unmarkedDisk + unmarkedDisk,
         {"Last Backup Destination Info", "earlier", "earlier", "earlier", "earlier"}},
        {"marked by a text flag",
         record("<key>Kind</key><string>Local</string><key>Name</key><string>Text</string>"
                "<key>ID</key><string>T</string><key>LastDestination</key><string>1</string>"),
         {"Backup Destination Info", "Local", "Text", "T", "-"}},
        {"marked record without kind, name or identifier",
         record("<key>LastDestination</key><integer>1</integer>"),
         {"Backup Destination Info", "", "", "", "-"}},
        {"a record that is not a dictionary is skipped",
         "<string>stray</string>" + localDisk,
         {"Last Backup Destination Info", "Local", "Pocket Drive", "77AB-LOC", "-"}},
    };
    for (const Case &panel : cases) {
        showEarlierDestination();
        tmutil.setDestinations(destinations(panel.records));
        controller.settingsWindow->refreshInfo();
        EXPECT_EQ(shown(), panel.expected) << panel.name;
    }
    EXPECT_EQ(tmutil.calls().count("destinationinfo -X"), int(cases.size()));
}

TEST_F(DestinationPanel, NetworkKindGetsTheServerIconEveryOtherKindTheDrive)
{
    tmutil.setDestinations(destinations(networkShare));
    controller.settingsWindow->refreshInfo();
    const QImage network = shownIcon();
    ASSERT_FALSE(network.isNull());
    EXPECT_EQ(network, iconImage("GenericFileServerIcon", network.size()));

    tmutil.setDestinations(destinations(localDisk));
    controller.settingsWindow->refreshInfo();
    const QImage local = shownIcon();
    EXPECT_EQ(local, iconImage("External", local.size()));
    EXPECT_NE(local, network);
}

TEST_F(DestinationPanel, NoListOrAnEmptyOneLeavesTheDestinationBoxAlone)
{
    struct Case
    {
        const char *name;
        bool found;
        QByteArray answer;
    };
    const std::vector<Case> cases = {
        {"empty list", true, destinations("")},
        {"unreadable answer", true, "not a property list"},
        {"no tool", false, destinations(networkShare)},
    };
    for (const Case &panel : cases) {
        showEarlierDestination();
        controller.toolClient->setToolFound(panel.found);
        tmutil.setDestinations(panel.answer);
        tmutil.clearCalls();
        test.defaults->setInteger(3, FilesLastBackup);
        controller.settingsWindow->refreshInfo();
        EXPECT_EQ(shown(), (Shown{"Earlier", "earlier", "earlier", "earlier", "earlier"}))
            << panel.name;
        EXPECT_EQ(settingsControl<QLineEdit>(*controller.settingsWindow, "InfoLastFiles")->text(),
                  QString::number(controller.statistics->filesLastBackup()))
            << panel.name;
        if (!panel.found) {
            EXPECT_TRUE(tmutil.calls().isEmpty());
        }
    }
}

// The same table of address forms as the stand-in's own masking.
TEST_F(DestinationPanel, AddressPasswordIsNeverShownInAnyForm)
{
    QFile table(QStringLiteral(BRINDLEWICK_ADDRESS_FORMS));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly | QIODevice::Text)) << BRINDLEWICK_ADDRESS_FORMS;
    int rows = 0;
    while (!table.atEnd()) {
        const QString line = QString::fromUtf8(table.readLine()).chopped(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QString address = line.section(u'\t', 0, 0);
        const QString shown = line.section(u'\t', 1, 1);
        EXPECT_EQ(isAmbiguousAddress(address), !line.section(u'\t', 2).isEmpty())
            << address.toStdString();
        tmutil.setDestinations(
            destinations(record("<key>Kind</key><string>Network</string><key>URL</key><string>" +
                                address.toHtmlEscaped().toUtf8() +
                                "</string><key>LastDestination</key><integer>1</integer>")));
        controller.settingsWindow->refreshInfo();
        EXPECT_EQ(settingsControl<QLineEdit>(*controller.settingsWindow, "InfoVolumeURL")->text(),
                  shown)
            << address.toStdString();
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

TEST_F(DestinationPanel, StatisticsAndLastBackupTitle)
{
    settingsControl<QGroupBox>(*controller.settingsWindow, "InfoLastBox")->setTitle("Layout title");
    controller.settingsWindow->refreshInfo();
    EXPECT_EQ(settingsControl<QGroupBox>(*controller.settingsWindow, "InfoLastBox")->title(),
              "Layout title");
    EXPECT_EQ(settingsControl<QLineEdit>(*controller.settingsWindow, "InfoLastFiles")->text(), "0");
    EXPECT_EQ(settingsControl<QLineEdit>(*controller.settingsWindow, "InfoTotalFiles")->text(),
              "0");
    const QString zeroBytes = ByteFormatter().stringFromByteCount(0);
    EXPECT_TRUE(zeroBytes.startsWith(u'0')) << zeroBytes.toStdString();
    EXPECT_EQ(settingsControl<QLineEdit>(*controller.settingsWindow, "InfoLastBytes")->text(),
              zeroBytes);
    EXPECT_EQ(settingsControl<QLineEdit>(*controller.settingsWindow, "InfoTotalBytes")->text(),
              zeroBytes);

    const QDateTime backup(QDate(2026, 6, 15), QTime(8, 15));
    test.defaults->setDate(backup, LastBackup);
    test.defaults->setInteger(12, FilesLastBackup);
    test.defaults->setInteger(34000, BytesLastBackup);
    test.defaults->setInteger(560, FilesTotal);
    test.defaults->setInteger(7800000, BytesTotal);
    controller.settingsWindow->refreshInfo();
    EXPECT_EQ(settingsControl<QGroupBox>(*controller.settingsWindow, "InfoLastBox")->title(),
              "Last Backup (" + DateFormatter(test.clock).stringFromDate(backup) + ")");
    EXPECT_EQ(settingsControl<QLineEdit>(*controller.settingsWindow, "InfoLastFiles")->text(),
              QString::number(controller.statistics->filesLastBackup()));
    EXPECT_EQ(
        settingsControl<QLineEdit>(*controller.settingsWindow, "InfoLastBytes")->text(),
        ByteFormatter().stringFromByteCount(controller.statistics->bytesLastBackup()));
    EXPECT_EQ(settingsControl<QLineEdit>(*controller.settingsWindow, "InfoTotalFiles")->text(),
              QString::number(controller.statistics->filesTotal()));
    EXPECT_EQ(settingsControl<QLineEdit>(*controller.settingsWindow, "InfoTotalBytes")->text(),
              ByteFormatter().stringFromByteCount(controller.statistics->bytesTotal()));
}

} // namespace
