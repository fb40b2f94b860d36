#pragma once

#include "app/HWAppDelegate.h"
#include "statusmenu/StatusMenu.h"
#include "tests/support/FakeTmutil.h"
#include "tests/support/TestPlatform.h"

// The whole program launched as main() launches it, on the seams it is given, with its timers
// on the test platform's virtual time. The fixture tool always reports Idle, so every start
// request starts a backup and the count of "startbackup" calls counts the requests.
class LaunchedApp
{
public:
    // The seams are taken afresh at each launch: a restart may have reopened the preferences.
    explicit LaunchedApp(TestPlatform &test)
        : LaunchedApp(test, [&test] { return test.platform(); })
    {
    }
    LaunchedApp(TestPlatform &test, std::function<Platform()> platform)
        : test(test), platform(std::move(platform))
    {
        tool.setStatus(propertyListDocument("<key>Running</key><integer>0</integer>"));
        tool.setAnswer({"startbackup"}, "Started\n");
        test.defaults->setBool(false, PreferenceKey::FirstStart);
    }

    void launch()
    {
        controller = std::make_unique<HWAppDelegate>(platform());
        controller->loadMainInterface();
        controller->awakeFromNib();
        controller->applicationDidFinishLaunching();
    }
    void quit() { controller.reset(); }

    qsizetype starts() const { return tool.calls().count(QStringLiteral("startbackup")); }
    qint64 countdown() const
    {
        return test.defaults->integerForKey(PreferenceKey::MinutesUntilNextBackup);
    }
    // The next-backup line as the status menu shows it after a refresh.
    QString menuLine() const
    {
        controller->updateStatus();
        return controller->statusMenu->statusLines()[2]->text();
    }

    TestPlatform &test;
    std::function<Platform()> platform;
    FakeTmutil tool;
    std::unique_ptr<HWAppDelegate> controller;
};
