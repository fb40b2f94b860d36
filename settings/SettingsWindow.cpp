#include "settings/SettingsWindow.h"

#include "platform/Application.h"
#include "platform/Formatters.h"
#include "platform/LoginItems.h"
#include "platform/Preferences.h"
#include "settings/DestinationSetup.h"
#include "settings/EngineVersion.h"
#include "settings/FilesTab.h"
#include "settings/KeepingPanel.h"
#include "settings/OverdueDaysPopUp.h"
#include "settings/SettingsAccessibility.h"
#include "timemachine/FilesClient.h"

#include "BuildSettings.h"
#include "ui_SettingsWindow.h"

#include <QKeySequence>
#include <QShortcut>

// Parts holds references, so the platform objects behind them must outlive this object.
SettingsWindow::SettingsWindow(const Parts &parts, Sources sources, QObject *parent)
    : QObject(parent), parts(parts), sources(std::move(sources))
{
    if (parts.toolIsStandIn) {
        // Both the smart pointer and the parent could delete the set-up, but a QObject deleted
        // first takes itself out of its parent's child list, so it is deleted once.
        destinationSetup = std::make_unique<DestinationSetup>(parts.tmutilPath, parts.alert);
        // A child as well, so that it is found as the window's part; it goes before the window.
        destinationSetup->setParent(this);
        connect(destinationSetup.get(), &DestinationSetup::chosen, this, [this] {
            refreshInfo();
            emit destinationChanged();
        });
        connect(destinationSetup.get(), &DestinationSetup::removed, this, [this] {
            clearDestination();
            refreshInfo();
            emit destinationChanged();
        });
        connect(destinationSetup.get(), &DestinationSetup::backupWanted, this,
                &SettingsWindow::backupNowRequested);
    }
}

SettingsWindow::~SettingsWindow()
{
    // The set-up's dialogs are children of the window: they go before it does.
    destinationSetup.reset();
}

QWidget *SettingsWindow::widget() const
{
    return window.get();
}

QWidget *SettingsWindow::ensureBuilt()
{
    // The widget is built at most once and then kept. Before start-up's step it is returned
    // unfilled, and startUpReached() fills it later.
    if (!window) {
        build();
        if (startUpDue)
            fill();
    }
    return window.get();
}

void SettingsWindow::startUpReached()
{
    // The flag and the formatters are set before fill(), so a window filled here and one filled
    // later by ensureBuilt() find the same state.
    startUpDue = true;
    timeFormatter = std::make_unique<TimeFormatter>();
    dateFormatter = std::make_unique<DateFormatter>(parts.clock);
    byteFormatter = std::make_unique<ByteFormatter>();
    if (window)
        fill();
}

void SettingsWindow::build()
{
    // The ui object holds bare pointers to widgets below window; being declared after window, it
    // is destroyed first.
    window = std::make_unique<QWidget>();
    ui = std::make_unique<Ui::SettingsWindow>();
    ui->setupUi(window.get());
    describeSettingsControls(*ui);
    filled = false;
    // A window of its own, not a dialog: Escape, Ctrl+W and the desktop's own close keys close
    // it by hand (each key once: a key bound twice would be ambiguous and do nothing).
    QList<QKeySequence> closeKeys{QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
    // If the platform's close keys are Ctrl+F4 and Ctrl+W, Ctrl+W is already listed and just
    // Ctrl+F4 is added, which makes three shortcuts in all.
    for (const QKeySequence &keys : QKeySequence::keyBindings(QKeySequence::Close))
        if (!closeKeys.contains(keys))
            closeKeys.append(keys);
    for (const QKeySequence &keys : closeKeys)
        connect(new QShortcut(keys, window.get()), &QShortcut::activated, window.get(),
                &QWidget::close);

    if (destinationSetup)
        destinationSetup->attach(ui->InfoDestinationBox);
    // The tab gets a function instead of a client, so the choice between the two clients is made
    // when the function is called.
    fillFilesTabOnFirstShow(ui->filesTab, [this]() -> std::unique_ptr<FilesClient> {
        if (parts.toolIsStandIn)
            return makeStandInFilesClient(parts.tmutilPath);
        return makeAppleFilesClient(parts.tmutilPath, parts.defaults);
    });
    // The date function goes through dateText(), which also works when the window is built before
    // startUpReached() has made the formatters.
    new KeepingPanel(
        parts.preferences, parts.alert, parts.clock, parts.tmutilPath, parts.toolIsStandIn,
        [this](const QDateTime &date) { return dateText(date); },
        {ui->SettingsRetentionLimit, ui->SettingsVerifyEveryDays, ui->InfoRetention,
         ui->InfoVerification},
        window.get());
    showLoginNote();
    // Designer entries carry no item data; the layout lists "and" first, "or" second.
    for (int index = 0; index < ui->SettingsAndOr->count(); ++index)
        ui->SettingsAndOr->setItemData(index, QVariant::fromValue(qint64(index)));
    appendOverdueDaysEntries(ui->SettingsOverdueDays);
    showOverdueDays(ui->SettingsOverdueDays, parts.defaults);
    connectControls();
    // The stand-in comes with the program: nothing to install; the engine line says which.
    ui->AboutInstallHelperScript->setHidden(parts.toolIsStandIn);
    for (QWidget *page : {ui->scheduleTab, ui->infoTab})
        putReadOnlyFieldsLast(page);
}

// The lists use activated and the boxes use clicked, which Qt emits for the user's choices but not
// for setCurrentIndex() or setChecked(), so showing a stored value does not store it again.
void SettingsWindow::connectControls()
{
    // The Info pane is read afresh whenever it is chosen: a backup may have ended meanwhile.
    connect(ui->tabs, &QTabWidget::currentChanged, this, [this] {
        if (ui->tabs->currentWidget() == ui->infoTab)
            refreshInfo();
    });
    connect(ui->SettingsBackupTimeInterval, &QComboBox::activated, this,
            &SettingsWindow::onIntervalChanged);
    connect(ui->SettingsIdleTime, &QComboBox::activated, this, &SettingsWindow::onIdleTimeChanged);
    connect(ui->SettingsTime1, &QComboBox::activated, this, &SettingsWindow::onFirstHourChanged);
    connect(ui->SettingsTime2, &QComboBox::activated, this, &SettingsWindow::onSecondHourChanged);
    connect(ui->SettingsAndOr, &QComboBox::activated, this, &SettingsWindow::onAndOrChanged);
    connect(ui->SettingsOverdueDays, &QComboBox::activated, this,
            &SettingsWindow::onOverdueDaysChanged);
    connect(ui->SettingsAutostart, &QCheckBox::clicked, this,
            &SettingsWindow::onStartAtLoginBoxClicked);
    connect(ui->SettingsCatchUp, &QCheckBox::clicked, this,
            [this] { storeChecked(ui->SettingsCatchUp, PreferenceKey::CatchUpMissedBackups); });
    connect(ui->SettingsSkipOnBattery, &QCheckBox::clicked, this,
            [this] { storeChecked(ui->SettingsSkipOnBattery, PreferenceKey::SkipOnBattery); });
    connect(ui->SettingsSkipOnMeteredNetwork, &QCheckBox::clicked, this, [this] {
        storeChecked(ui->SettingsSkipOnMeteredNetwork, PreferenceKey::SkipOnMeteredNetwork);
    });
    connect(ui->SettingsBackupNow, &QPushButton::clicked, this,
            &SettingsWindow::backupNowRequested);
    connect(ui->SettingsAppDefaults, &QPushButton::clicked, this,
            &SettingsWindow::onRestoreDefaultsClicked);
    connect(ui->AboutVisitWebpage, &QPushButton::clicked, this,
            &SettingsWindow::onVisitWebsiteClicked);
    connect(ui->AboutShowDocumentation, &QPushButton::clicked, this,
            &SettingsWindow::onShowDocumentationClicked);
    connect(ui->AboutInstallHelperScript, &QPushButton::clicked, this,
            &SettingsWindow::installHelperRequested);
}

// What the system says of the login item, beside the choice (approval pending, unknown).
void SettingsWindow::showLoginNote()
{
    if (!ui)
        return;
    const QString text =
        loginItemStateNote(parts.loginItems.state(QStringLiteral(BRINDLEWICK_LOGIN_ITEM_ID)));
    ui->SettingsAutostartNote->setText(text);
    ui->SettingsAutostartNote->setVisible(!text.isEmpty());
}

void SettingsWindow::fill()
{
    if (filled)
        return;
    filled = true;
    populate();
    // A source may be left unset, and calling an empty std::function would throw.
    if (sources.applicationIcon)
        ui->AboutImage->setPixmap(sources.applicationIcon().pixmap(128, 128));
    ui->AboutVersion->setText(tr("Version %1").arg(QStringLiteral(BRINDLEWICK_VERSION)));
    new EngineVersion(ui->AboutEngine, parts.tmutilPath, BRINDLEWICK_TOOL_TIMEOUT * 1000);
}

void SettingsWindow::showWindow()
{
    if (QWidget *shown = ensureBuilt()) {
        // Only the minimized bit is taken out, so a maximized window comes back maximized.
        shown->setWindowState(shown->windowState() & ~Qt::WindowMinimized);
        shown->show();
        shown->raise();
        shown->activateWindow();
    }
    parts.application.activate();
}

void SettingsWindow::showInfoPane()
{
    showWindow();
    if (!ui)
        return;
    ui->tabs->setCurrentWidget(ui->infoTab);
    // The tab's currentChanged signal stays silent when the Info pane is already in front, so the
    // pane is read here as well.
    refreshInfo();
}

void SettingsWindow::close()
{
    if (window)
        window->close();
}

void SettingsWindow::showStartAtLogin(bool enabled)
{
    if (!ui)
        return;
    // setChecked() does not emit clicked, so showing the confirmed choice does not run
    // onStartAtLoginBoxClicked() again.
    ui->SettingsAutostart->setChecked(enabled);
    showLoginNote();
}

void SettingsWindow::enterPassword()
{
    if (DestinationSetup *setup = shownSetup())
        setup->enterPassword();
}

void SettingsWindow::chooseDestination()
{
    if (DestinationSetup *setup = shownSetup())
        setup->chooseDestination();
}

// The set-up names the destination the Info pane shows: the window is built and read first.
DestinationSetup *SettingsWindow::shownSetup()
{
    if (!destinationSetup)
        return nullptr;
    // A window built before start-up's step comes back unfilled, so the Info pane is read
    // explicitly. A window that already exists is not read again here.
    if (!widget()) {
        ensureBuilt();
        if (!filled)
            refreshInfo();
    }
    return destinationSetup.get();
}

QString SettingsWindow::dateText(const QDateTime &date) const
{
    // Before start-up's step there is no shared formatter, so a temporary one is made for the
    // single text.
    return dateFormatter ? dateFormatter->stringFromDate(date)
                         : DateFormatter(parts.clock).stringFromDate(date);
}
