#include "app/FirstRun.h"
#include "app/HWAppDelegate.h"
#include "settings/StartAtLogin.h"

#include "scheduler/CatchUp.h"

#include "platform/Alert.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/LogCategories.h"
#include "platform/SleepMonitor.h"
#include "platform/UserDefaults.h"

using namespace std::chrono_literals;

void HWAppDelegate::applicationDidFinishLaunching()
{
    firstRun->welcomeOnFirstStart();

    platform.application.activate();
    if (window())
        window()->close();

    FoundScript = false;
    scriptURL = QUrl::fromLocalFile(platform.tmutilPath);
    // Ends in toolFound() and startUpDue(), in startUpDue() alone, or in quitting.
    firstRun->lookForTool();
}

void HWAppDelegate::initFinalize()
{
    RunLoop &runLoop = platform.runLoop;
    menuRefreshTimer = runLoop.createTimer(2s, [this] { updateStatus(); });
    globalRefreshTimer = runLoop.createTimer(10s, [this] { updateStatus(); });
    backupScheduler = runLoop.createTimer(60s, [this] { updateBackupSchedulerWithTrigger(); });
    runLoop.addTimer(globalRefreshTimer, RunLoopMode::Default);
    runLoop.addTimer(backupScheduler, RunLoopMode::Common);

    timeFormatter = std::make_unique<TimeFormatter>();
    dateFormatter = std::make_unique<DateFormatter>(platform.clock);
    byteFormatter = std::make_unique<ByteFormatter>();

    settingsWindowDue = true;
    if (window())
        fillSettingsWindow();
    if (MenuStartAtLogin)
        MenuStartAtLogin->setChecked(platform.defaults.boolForKey(PreferenceKey::AutoStart));

    // What the time since the last run skipped shows in the first plan already.
    catchUp->launched();
    platform.sleepMonitor.onWake([this] { systemDidWake(); });
    updateBackupSchedulerNoTrigger();

    if (!platform.defaults.boolForKey(PreferenceKey::FirstStart))
        return;
    platform.defaults.setBool(false, PreferenceKey::FirstStart);
    if (ensureSettingsWindow()) {
        window()->show();
        window()->raise();
        window()->activateWindow();
    }
    platform.application.activate();
    if (platform.defaults.boolForKey(PreferenceKey::AutoStart))
        return;
    AlertSpec question;
    question.message = tr("Start at Login?");
    question.defaultButton = tr("Start at Login");
    question.alternateButton = tr("Do NOT start at Login");
    question.informativeText =
        tr("Brindlewick it not set up to start at every Login.\n\nWould you like to change "
           "that?\n(You can always change this behavior in the Preferences of Brindlewick)");
    question.icon = applicationIconImage();
    if (platform.alert.runModal(question) == Alert::DefaultButton)
        startAtLogin->setWanted(true);
}
