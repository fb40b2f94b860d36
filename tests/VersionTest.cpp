/*
 * Checks the version and help answers on the command line and the engine line of the settings
 * window's About pane. The command line is tested twice: as a parser called directly, and through
 * the built program run as a child process without a display. The pane tests set the fake tool's
 * version answer, build a delegate, and then wait for the label to leave its placeholder, because
 * the answer arrives through the event loop. The answer therefore has to be in place before
 * start-up asks for it.
 */
#include "app/CommandLine.h"
#include "settings/EngineVersion.h"
#include "tests/support/EventWait.h"
#include "tests/support/SettingsFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

namespace {

// Lets the event loop deliver the engine query's answer; bounded in time.
bool waitForText(QLabel *label, const QString &placeholder)
{
    // A null label ends the wait at once, and the last operand then turns the result into false,
    // so a missing control fails the test instead of crashing it.
    return waitUntil([&] { return !label || label->text() != placeholder; }) && label;
}

TEST(CommandLine, VersionIsAskedForAndEverythingElseIsIgnored)
{
    struct Case
    {
        QStringList arguments;
        bool printHelp;
        bool printVersion;
        QStringList ignored;
    };
    // Options match as whole words: --helpme and -v are ignored rather than read as --help or
    // --version. An ignored argument does not stop the reading, so --verbose --version still asks
    // for the version, and -h --version sets both flags.
    const std::vector<Case> cases = {
        {{}, false, false, {}},
        {{"--version"}, false, true, {}},
        {{"--verbose", "--version"}, false, true, {"--verbose"}},
        {{"-v", "file.txt"}, false, false, {"-v", "file.txt"}},
        {{"--help"}, true, false, {}},
        {{"-h", "--version"}, true, true, {}},
        {{"--helpme", "help"}, false, false, {"--helpme", "help"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine line = readCommandLine(c.arguments);
        EXPECT_EQ(line.printHelp, c.printHelp);
        EXPECT_EQ(line.printVersion, c.printVersion);
        EXPECT_EQ(line.ignored, c.ignored);
    }
    // Nothing ignored gives an empty string and not a line with an empty list.
    EXPECT_EQ(ignoredArgumentsLine({}), "");
    // One log line, whatever the arguments hold.
    const QString line = ignoredArgumentsLine({"a\nb", "--x"});
    // The line break inside the first argument turns into a space, so a\nb is logged as "a b" and
    // one call cannot spread over two log lines.
    EXPECT_FALSE(line.contains('\n'));
    EXPECT_TRUE(line.endsWith("\"a b\" \"--x\"")) << line.toStdString();
}

// Without a display the program could not start its interface: an answer with exit status 0
// shows that it ended before it, and so before it could hand over to a running copy.
TEST(CommandLine, TheProgramAnswersHelpAndVersionAndEndsWithoutADisplay)
{
    struct Case
    {
        QStringList arguments;
        QString output;
    };
    // With both options given the help text wins, whatever their order in the parsed flags.
    const std::vector<Case> cases = {
        {{"--version"}, versionLine() + '\n'},
        {{"--help"}, usageText()},
        {{"-h"}, usageText()},
        {{"--version", "--help"}, usageText()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess app;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        // A platform plugin named here, such as offscreen, would let Qt start without a display,
        // and the test would no longer show that the program ended before its interface.
        environment.remove("QT_QPA_PLATFORM");
        app.setProcessEnvironment(environment);
        app.start(QStringLiteral(BRINDLEWICK_APP), c.arguments);
        // Has to hold before the checks below, since exit status and output mean nothing while the
        // process is still running.
        ASSERT_TRUE(app.waitForFinished(30'000));
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0);
        EXPECT_EQ(QString::fromUtf8(app.readAllStandardOutput()), c.output);
        EXPECT_EQ(app.readAllStandardError(), "");
    }
    // The loop compares the program's output with the same functions that produce it, so a wrong
    // text would match itself. These lines pin the fixed words.
    EXPECT_TRUE(versionLine().startsWith("Brindlewick "));
    EXPECT_TRUE(usageText().startsWith("Usage: brindlewick"));
    EXPECT_TRUE(usageText().contains("--version"));
}

using AboutPane = SettingsWindowTest;

TEST_F(AboutPane, ShowsTheVersionAndTheEngineTheToolReports)
{
    struct Case
    {
        QByteArray output;
        int exitStatus;
        QString shown;
    };
    // Lines of output are joined with a comma and a space, and the last line break is dropped.
    // Empty output reads as unknown, and so does output from a failed call: "partial" with exit
    // status 2 is not shown.
    const std::vector<Case> cases = {
        {"brindlewick-tmutil 0.1\nrestic 0.14.0\n", 0,
         "Backup engine: brindlewick-tmutil 0.1, restic 0.14.0"},
        {"tmutil version 4.0.0 (built Feb 29 2020)\n", 0,
         "Backup engine: tmutil version 4.0.0 (built Feb 29 2020)"},
        {"", 0, "Backup engine: unknown"},
        {"partial\n", 2, "Backup engine: unknown"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.output.toStdString());
        tmutil.setAnswer({"version"}, c.output, c.exitStatus);
        // The engine is asked once, when start-up fills the window.
        HWAppDelegate fresh{test.platform()};
        SettingsWindow &window = *fresh.settingsWindow;
        // The controls are looked up by name below, so the window must be built first;
        // startUpReached then sends the query.
        window.ensureBuilt();
        window.startUpReached();
        QLabel *version = settingsControl<QLabel>(window, "AboutVersion");
        QLabel *engine = settingsControl<QLabel>(window, "AboutEngine");
        ASSERT_TRUE(version && engine);
        // The pane shows the command line's version text with the program's name replaced by the
        // word Version.
        EXPECT_EQ(version->text(), versionLine().replace("Brindlewick", "Version"));
        EXPECT_TRUE(waitForText(engine, "Backup engine: …"));
        EXPECT_EQ(engine->text(), c.shown);
    }
    // The fake tool is shared by all passes of the loop, so its calls add up: four windows, four
    // queries. A higher count would mean that a window asked more than once.
    EXPECT_EQ(tmutil.calls().count("version"), int(cases.size()));
}

TEST_F(AboutPane, AToolThatCannotBeStartedReadsUnknown)
{
    Platform missing = test.platform();
    // Nothing exists at this path, so the query fails at the start of the process and not through
    // an exit status. The label must still leave its placeholder.
    missing.tmutilPath = test.directory.filePath("no-such-tmutil");
    HWAppDelegate fresh{missing};
    fresh.settingsWindow->ensureBuilt();
    fresh.settingsWindow->startUpReached();
    QLabel *engine = settingsControl<QLabel>(*fresh.settingsWindow, "AboutEngine");
    EXPECT_TRUE(waitForText(engine, "Backup engine: …"));
    EXPECT_EQ(engine->text(), "Backup engine: unknown");
}

// Where the tool is the bundled stand-in there is no helper to install: the pane does not
// offer it, and its engine line still names the stand-in and its engine.
TEST(AboutPaneOffers, TheHelperInstallOnlyWhereTheToolIsNotTheStandIn)
{
    for (const bool standIn : {false, true}) {
        SCOPED_TRACE(standIn);
        TestPlatform test;
        FakeTmutil tmutil;
        tmutil.setAnswer({"version"}, "brindlewick-tmutil 0.1\nrestic 0.14.0\n", 0);
        Platform platform = test.platform();
        platform.toolIsStandIn = standIn;
        // Preferences and the tool's answers are set before the delegate is made, so that
        // launching finds a program already set up, an idle tool and an empty list of
        // destinations.
        test.defaults->setBool(false, PreferenceKey::FirstStart);
        tmutil.setStatus(propertyListDocument("<key>Running</key><integer>0</integer>"));
        tmutil.setDestinations(propertyListDocument("<key>Destinations</key><array/>"));
        HWAppDelegate controller(platform);
        controller.loadMainInterface();
        controller.applicationDidFinishLaunching();
        controller.settingsWindow->showWindow();
        auto *install = controller.settingsWindow->widget()->findChild<QPushButton *>(
            "AboutInstallHelperScript");
        ASSERT_NE(install, nullptr);
        // isHidden reports whether the button itself was hidden, so the result does not depend on
        // which tab is in front, as isVisible would.
        EXPECT_EQ(install->isHidden(), standIn);
        // Stops the test on a missing label, which the text comparison further down would
        // dereference.
        ASSERT_TRUE(settingsControl<QLabel>(*controller.settingsWindow, "AboutEngine"));
        EXPECT_TRUE(waitForText(settingsControl<QLabel>(*controller.settingsWindow, "AboutEngine"),
                                "Backup engine: …"));
        EXPECT_EQ(settingsControl<QLabel>(*controller.settingsWindow, "AboutEngine")->text(),
                  "Backup engine: brindlewick-tmutil 0.1, restic 0.14.0");
        // click() also reaches a hidden button as long as it is enabled, so hiding alone would not
        // keep its handler from running.
        if (standIn) {
            install->click(); // even reached another way, it neither asks nor quits
            EXPECT_TRUE(test.alert.shown.empty());
            EXPECT_EQ(test.application.terminations, 0);
        }
    }
}

} // namespace
