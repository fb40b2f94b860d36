#include "app/HWAppDelegate.h"
#include "timemachine/ToolClient.h"

#include "platform/LoginItems.h"
#include "settings/DestinationSetup.h"
#include "settings/EngineVersion.h"
#include "settings/FilesTab.h"
#include "settings/KeepingPanel.h"
#include "settings/OverdueDaysPopUp.h"
#include "settings/StartAtLogin.h"
#include "timemachine/FilesClient.h"

#include "BuildSettings.h"
#include "ui_SettingsWindow.h"

#include <QKeySequence>
#include <QLabel>
#include <QShortcut>

namespace {

using Handler = void (HWAppDelegate::*)();

// Connects a control's user-change signal to its handler, which reads the control itself.
template <typename Control, typename Signal>
void connectAction(HWAppDelegate *controller, Control *control, Signal signal, Handler handler)
{
    QObject::connect(control, signal, controller,
                     [controller, handler] { (controller->*handler)(); });
}

} // namespace

void HWAppDelegate::loadSettingsWindow()
{
    auto *window = new QWidget;
    Ui::SettingsWindow ui;
    ui.setupUi(window);
    setWindow(window);
    // A window of its own, not a dialog: Escape, Ctrl+W and the desktop's own close keys close
    // it by hand (each key once: a key bound twice would be ambiguous and do nothing).
    QList<QKeySequence> closeKeys{QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
    for (const QKeySequence &keys : QKeySequence::keyBindings(QKeySequence::Close))
        if (!closeKeys.contains(keys))
            closeKeys.append(keys);
    for (const QKeySequence &keys : closeKeys)
        connect(new QShortcut(keys, window), &QShortcut::activated, window, &QWidget::close);

    SettingsBackupTimeInterval = ui.SettingsBackupTimeInterval;
    SettingsIdleTime = ui.SettingsIdleTime;
    SettingsTime1 = ui.SettingsTime1;
    SettingsTime2 = ui.SettingsTime2;
    SettingsAndOr = ui.SettingsAndOr;
    SettingsLastBackup = ui.SettingsLastBackup;
    SettingsAutostart = ui.SettingsAutostart;
    SettingsCatchUp = ui.SettingsCatchUp;
    SettingsSkipOnBattery = ui.SettingsSkipOnBattery;
    SettingsSkipOnMeteredNetwork = ui.SettingsSkipOnMeteredNetwork;
    SettingsOverdueDays = ui.SettingsOverdueDays;
    InfoDestinationBox = ui.InfoDestinationBox;
    InfoVolumeImage = ui.InfoVolumeImage;
    InfoVolumeType = ui.InfoVolumeType;
    InfoVolumeName = ui.InfoVolumeName;
    InfoVolumeID = ui.InfoVolumeID;
    InfoVolumeURL = ui.InfoVolumeURL;
    InfoLastBox = ui.InfoLastBox;
    InfoLastFiles = ui.InfoLastFiles;
    InfoLastBytes = ui.InfoLastBytes;
    InfoTotalFiles = ui.InfoTotalFiles;
    InfoTotalBytes = ui.InfoTotalBytes;
    AboutImage = ui.AboutImage;
    if (destinationSetup)
        destinationSetup->attach(ui.InfoDestinationBox);
    AboutVersion = ui.AboutVersion;
    AboutEngine = ui.AboutEngine;

    fillFilesTabOnFirstShow(ui.filesTab, [this]() -> std::unique_ptr<FilesClient> {
        if (platform.toolIsStandIn)
            return makeStandInFilesClient(platform.tmutilPath);
        return makeAppleFilesClient(platform.tmutilPath, platform.defaults);
    });
    new KeepingPanel(
        preferences, platform.alert, platform.clock, platform.tmutilPath, platform.toolIsStandIn,
        [this](const QDateTime &date) {
            return dateFormatter ? dateFormatter->stringFromDate(date)
                                 : DateFormatter(platform.clock).stringFromDate(date);
        },
        {ui.SettingsRetentionLimit, ui.SettingsVerifyEveryDays, ui.InfoRetention,
         ui.InfoVerification},
        window);
    // The Info pane is read afresh whenever it is chosen: a backup may have ended meanwhile.
    connect(ui.tabs, &QTabWidget::currentChanged, this, [this, tabs = ui.tabs, info = ui.infoTab] {
        if (tabs->currentWidget() == info)
            updateInfo();
    });
    // What the system says of the login item, beside the choice (approval pending, unknown).
    QLabel *note = ui.SettingsAutostartNote;
    const auto showLoginNote = [this, note] {
        const QString text = loginItemStateNote(
            platform.loginItems.state(QStringLiteral(BRINDLEWICK_LOGIN_ITEM_ID)));
        note->setText(text);
        note->setVisible(!text.isEmpty());
    };
    showLoginNote();
    connect(startAtLogin.get(), &StartAtLogin::changed, note, showLoginNote);

    // Designer entries carry no item data; the layout lists "and" first, "or" second.
    for (int index = 0; index < ui.SettingsAndOr->count(); ++index)
        ui.SettingsAndOr->setItemData(index, QVariant::fromValue(qint64(index)));

    connectAction(this, ui.SettingsBackupTimeInterval, &QComboBox::activated,
                  &HWAppDelegate::onIntervalChanged);
    connectAction(this, ui.SettingsIdleTime, &QComboBox::activated,
                  &HWAppDelegate::onIdleTimeChanged);
    connectAction(this, ui.SettingsTime1, &QComboBox::activated,
                  &HWAppDelegate::onFirstHourChanged);
    connectAction(this, ui.SettingsTime2, &QComboBox::activated,
                  &HWAppDelegate::onSecondHourChanged);
    connectAction(this, ui.SettingsAndOr, &QComboBox::activated, &HWAppDelegate::onAndOrChanged);
    connectOverdueDaysPopUp(ui.SettingsOverdueDays, *this);
    connectAction(this, ui.SettingsAutostart, &QCheckBox::clicked,
                  &HWAppDelegate::onStartAtLoginBoxClicked);
    connectAction(this, ui.SettingsCatchUp, &QCheckBox::clicked, &HWAppDelegate::onCatchUpClicked);
    connectAction(this, ui.SettingsSkipOnBattery, &QCheckBox::clicked,
                  &HWAppDelegate::onSkipOnBatteryClicked);
    connectAction(this, ui.SettingsSkipOnMeteredNetwork, &QCheckBox::clicked,
                  &HWAppDelegate::onSkipOnMeteredNetworkClicked);
    connectAction(this, ui.SettingsBackupNow, &QPushButton::clicked,
                  &HWAppDelegate::onBackupNowClicked);
    connectAction(this, ui.SettingsAppDefaults, &QPushButton::clicked,
                  &HWAppDelegate::onRestoreDefaultsClicked);
    connectAction(this, ui.AboutVisitWebpage, &QPushButton::clicked,
                  &HWAppDelegate::onVisitWebsiteClicked);
    connectAction(this, ui.AboutShowDocumentation, &QPushButton::clicked,
                  &HWAppDelegate::onShowDocumentationClicked);
    connectAction(this, ui.AboutInstallHelperScript, &QPushButton::clicked,
                  &HWAppDelegate::onInstallHelperClicked);
    // The stand-in comes with the program: nothing to install; the engine line says which.
    ui.AboutInstallHelperScript->setHidden(platform.toolIsStandIn);
}

QWidget *HWAppDelegate::ensureSettingsWindow()
{
    if (window())
        return window();
    loadSettingsWindow();
    if (settingsWindowDue)
        fillSettingsWindow();
    return window();
}

void HWAppDelegate::fillSettingsWindow()
{
    populateSettingsWindow();
    if (AboutImage)
        AboutImage->setPixmap(applicationIconImage().pixmap(128, 128));
    if (AboutVersion)
        AboutVersion->setText(tr("Version %1").arg(QStringLiteral(BRINDLEWICK_VERSION)));
    if (AboutEngine)
        new EngineVersion(AboutEngine, toolClient->toolPath(), BRINDLEWICK_TOOL_TIMEOUT * 1000);
}
