/*
 * Runs start-up in two stages. The first closes the settings window and looks for the tool; the
 * second, initFinalize(), starts the minute timer, the wake handler and the first plan, and on a
 * first start asks about starting at login.
 */
#include "app/FirstRun.h"
#include "app/HWAppDelegate.h"
#include "settings/SettingsWindow.h"
#include "settings/StartAtLogin.h"
#include "statusmenu/StatusMenu.h"

#include "scheduler/BackupScheduler.h"
#include "scheduler/CatchUp.h"
#include "timemachine/ToolClient.h"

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
    settingsWindow->close();

    // The path has to be in place before lookForTool() below starts the search.
    toolClient->setToolPath(platform.tmutilPath);
    // Ends in toolFound() and startUpDue(), in startUpDue() alone, or in quitting.
    firstRun->lookForTool();
}

void HWAppDelegate::initFinalize()
{
    RunLoop &runLoop = platform.runLoop;
    // The status menu may be null, so it is tested at both uses.
    if (statusMenu)
        statusMenu->startRefreshing();
    scheduleTimer = runLoop.createTimer(60s, [this] { backupScheduler->tick(); });
    runLoop.addTimer(scheduleTimer, RunLoopMode::Common);

    settingsWindow->startUpReached();
    if (statusMenu)
        statusMenu->setStartAtLogin(platform.defaults.boolForKey(PreferenceKey::AutoStart));

    // What the time since the last run skipped shows in the first plan already.
    catchUp->launched();
    platform.sleepMonitor.onWake([this] { backupScheduler->onSystemWoke(); });
    // Planned once right away; otherwise the first plan would have to wait for a timer tick or a
    // wake.
    backupScheduler->updatePlan();

    if (!platform.defaults.boolForKey(PreferenceKey::FirstStart))
        return;
    // Cleared before the window and the modal question appear, so leaving the question unanswered
    // does not bring it back.
    platform.defaults.setBool(false, PreferenceKey::FirstStart);
    settingsWindow->showWindow();
    if (platform.defaults.boolForKey(PreferenceKey::AutoStart))
        return;
    AlertSpec question;
    question.message = tr("Start at Login?");
    question.defaultButton = tr("Start at Login");
    question.alternateButton = tr("Do NOT start at Login");
    question.informativeText =
        tr("Brindlewick is not set up to start at every Login.\n\nWould you like to change "
           "that?\n(You can always change this behavior in the Preferences of Brindlewick)");
    question.icon = applicationIconImage();
    // Only the default button changes the setting; declining leaves it as it was.
    if (platform.alert.runModal(question) == Alert::DefaultButton)
        startAtLogin->setWanted(true);
}
