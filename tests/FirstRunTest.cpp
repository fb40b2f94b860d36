/*
 * Drives a FirstRun flow through the test platform and checks which alerts it raises, what it
 * logs, and whether it ends in start-up or in quitting. Tests queue their answers before calling
 * the flow, because the alerts are answered while the flow's own calls are still running; an
 * answer may carry a callback that acts while its alert is open. Signal counters, the termination
 * count and the recorded alerts then give the verdict. Settings live in test.defaults and outlast
 * a flow, so a second launch in the same test shows what the next start would do.
 */
#include "app/FirstRun.h"
#include "BuildSettings.h"
#include "app/HWAppDelegate.h"
#include "platform/Preferences.h"
#include "tests/support/TestPlatform.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

// The icon lives in the core library's resources, whose initialiser a static link drops.
static void loadCoreResources()
{
    // Has to stay outside the namespaces below: the macro declares the initialiser where it is
    // used, and inside a namespace it would refer to a function that does not exist.
    Q_INIT_RESOURCE(app);
}

namespace {

using namespace std::chrono_literals;
using PreferenceKey::FirstStart;
using PreferenceKey::ScriptRemind;

// The greeting of a first start and the question about the missing tool share this message, so the
// message alone cannot tell them apart; tests use the order, the buttons or the name of the
// accessory view.
const QString welcome = QStringLiteral("Welcome to Brindlewick!");
const QString setupFailed = QStringLiteral("Setup not Successful!");

// Builds the flow on demand rather than in SetUp, so a test can first arrange the tool path and
// the settings.
class FirstRunFlow : public testing::Test
{
protected:
    // Runs once per suite, so the parameterised fixtures that inherit it get the resources too.
    static void SetUpTestSuite() { loadCoreResources(); }

    // The tool is missing, in a folder the helper could be installed into.
    void removeTool()
    {
        // Creates the folder but no file in it, so a lookup fails while an installation has
        // somewhere to write. Call it before make() or launch(), which pass the path to the flow.
        QDir(test.directory.path()).mkdir(QStringLiteral("bin"));
        test.tmutilPath = test.directory.filePath(QStringLiteral("bin/tmutil"));
    }
    // Suppresses the greeting, so the first alert a test sees is the question about the tool.
    void notFirstStart() { test.defaults->setBool(false, FirstStart); }
    // A fresh flow, as the next start of the program would make.
    void make(bool toolIsStandIn = false)
    {
        // The old flow goes first, because it was built on the Preferences object that the next
        // statement replaces.
        flow.reset();
        preferences = std::make_unique<Preferences>(*test.defaults);
        flow = std::make_unique<FirstRun>(
            FirstRun::Parts{test.alert, test.application, test.workspace, *preferences, test.log},
            test.tmutilPath, [] { return HWAppDelegate::applicationIconImage(); }, toolIsStandIn);
        // Signals are counted per flow. Alerts shown, log lines and terminations are not cleared
        // here and add up over several launches.
        toolFinds = startUps = 0;
        QObject::connect(flow.get(), &FirstRun::toolFound, [this] { ++toolFinds; });
        QObject::connect(flow.get(), &FirstRun::startUpDue, [this] { ++startUps; });
    }
    // What the launch asks of the flow.
    void launch()
    {
        // Tests inspect the results as soon as this returns, so each answer the two calls will
        // need must be queued beforehand.
        make();
        flow->welcomeOnFirstStart();
        flow->lookForTool();
    }
    QStringList messages() const
    {
        // Keeps the order of showing and any repeats, so comparing the whole list also proves that
        // no further alert came up.
        QStringList result;
        for (const AlertSpec &content : test.alert.shown)
            result.append(content.message);
        return result;
    }
    // Finds the first alert with this message. A miss is recorded as a failure without leaving the
    // test, so the caller goes on with an empty spec and its own expectations fail as well.
    const AlertSpec &shown(const QString &message) const
    {
        for (const AlertSpec &content : test.alert.shown) {
            if (content.message == message)
                return content;
        }
        // Static, because the function returns a reference that must outlive the call.
        static const AlertSpec none;
        ADD_FAILURE() << "not shown: " << message.toStdString();
        return none;
    }
    void expectStartedUp() const
    {
        // make() clears startUps but not terminations, so after a second launch this also demands
        // that the first one did not quit.
        EXPECT_EQ(startUps, 1);
        EXPECT_EQ(test.application.terminations, 0);
    }
    void expectQuitWithoutStartUp() const
    {
        // The counterpart of expectStartedUp(): a flow that is about to quit must not let the
        // program start up behind it.
        EXPECT_EQ(startUps, 0);
        EXPECT_EQ(test.application.terminations, 1);
    }

    // Declared before the preferences and the flow that use it. Members are destroyed in reverse
    // order, so the flow goes first and the platform last.
    TestPlatform test;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<FirstRun> flow;
    int toolFinds = 0;
    int startUps = 0;
};

// The tool path stays as the platform sets it and the lookup succeeds, so the greeting is the only
// alert and one queued answer is enough.
TEST_F(FirstRunFlow, FirstStartWelcomesWithTheSystemViewThenStartsUp)
{
    test.alert.answerNext(Alert::DefaultButton);
    launch();

    EXPECT_EQ(messages(), QStringList{welcome});
    const AlertSpec &content = test.alert.shown.front();
    EXPECT_EQ(content.defaultButton, "Ok");
    // Empty titles stand for absent buttons: the greeting can only be acknowledged.
    EXPECT_TRUE(content.alternateButton.isEmpty() && content.otherButton.isEmpty());
    EXPECT_TRUE(content.informativeText.isEmpty());
    EXPECT_FALSE(content.icon.isNull());
    EXPECT_EQ(test.alert.accessoryObjectNames.front(), "TimeMachineSystem");
    EXPECT_EQ(toolFinds, 1);
    expectStartedUp();
}

// A missing tool does not block the program. With the reminder off, startUpDue still comes
// although toolFound does not, and neither an alert nor the reminder's log line appears.
TEST_F(FirstRunFlow, MissingToolWithoutReminderStartsUpSilently)
{
    removeTool();
    notFirstStart();
    test.defaults->setBool(false, ScriptRemind);
    launch();

    EXPECT_TRUE(test.alert.shown.empty());
    EXPECT_TRUE(test.log.contains("Finalize called"));
    EXPECT_FALSE(test.log.contains("Script Remind is ON"));
    EXPECT_EQ(toolFinds, 0);
    expectStartedUp();
}

// One way to decline the installation. remindAfter is both the stored setting expected afterwards
// and whether a second launch asks again.
struct AskAnswer
{
    const char *name;
    int answer;
    bool remindAfter;
};

class MissingTool : public FirstRunFlow, public testing::WithParamInterface<AskAnswer>
{
};

// Launches twice over the same settings: the first launch takes the answer, the second shows its
// lasting effect.
TEST_P(MissingTool, AsksAndTheAnswerDecidesWhetherTheNextLaunchAsksAgain)
{
    removeTool();
    notFirstStart();
    test.alert.answerNext(GetParam().answer);
    launch();

    // Fatal on a mismatch, since front() below must not be called on an empty list.
    ASSERT_EQ(messages(), QStringList{welcome});
    const AlertSpec &ask = test.alert.shown.front();
    EXPECT_EQ(ask.defaultButton, "Install the Script");
    EXPECT_EQ(ask.alternateButton, "Skip Installation");
    EXPECT_EQ(ask.otherButton, "Do not remind me again!");
    EXPECT_TRUE(ask.informativeText.isEmpty());
    EXPECT_FALSE(ask.icon.isNull());
    EXPECT_EQ(test.alert.accessoryObjectNames.front(), "AskScript");
    // Pins only the first two lines, the part written before the question is answered; what
    // follows may differ with the answer.
    EXPECT_EQ(test.log.lines.mid(0, 2),
              QStringList({"Script Remind is ON", "No Script found at: " + test.tmutilPath}));
    expectStartedUp();

    // Done between the launches as between two runs of the program, so the second one depends on
    // what the first one stored.
    test.reopenDefaults();
    // An answer is queued only where a second question is expected.
    if (GetParam().remindAfter)
        test.alert.answerNext(Alert::AlternateButton);
    launch();
    EXPECT_EQ(test.defaults->boolForKey(ScriptRemind), GetParam().remindAfter);
    // The count covers both launches: skipping gives 1 + 1 = 2 alerts, declining for good gives 1
    // + 0 = 1.
    EXPECT_EQ(test.alert.shown.size(), GetParam().remindAfter ? 2u : 1u);
}

// The lambda turns the name field into the test's suffix, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Answers, MissingTool,
                         testing::Values(AskAnswer{"DoNotRemind", Alert::OtherButton, false},
                                         AskAnswer{"Skip", Alert::AlternateButton, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The first start is not marked as done here, so the greeting precedes the question and the shared
// message appears twice before the instructions.
TEST_F(FirstRunFlow, InstructionsOpenTheWebPageAndQuitBeforeStartUp)
{
    removeTool();
    test.alert.answerNext(Alert::DefaultButton); // welcome
    test.alert.answerNext(Alert::DefaultButton); // "Install the Script"
    test.alert.answerNext(Alert::DefaultButton); // "OK"
    launch();

    ASSERT_EQ(messages(), QStringList({welcome, welcome,
                                       QStringLiteral("Helper Script Installation Instructions")}));
    const AlertSpec &instructions = test.alert.shown.back();
    EXPECT_EQ(instructions.defaultButton, "OK");
    EXPECT_TRUE(instructions.alternateButton.isEmpty() && instructions.otherButton.isEmpty());
    EXPECT_EQ(test.alert.accessoryObjectNames.back(), "Instructions");
    // Comparing the whole list proves that one page was opened, and only once.
    EXPECT_EQ(test.workspace.openedUrls,
              QList<QUrl>{QUrl(BRINDLEWICK_WEBSITE "/Brindlewick/en/instructions")});
    expectQuitWithoutStartUp();
}

// Nests one alert in another. The callback runs while the question is open, and
// onDownloadFinished() raises the success alert from inside it, which takes the third queued
// answer. Only then does the question return its own answer, to a flow that has already started up
// and asked to quit.
TEST_F(FirstRunFlow, DownloadFinishingWhileAskingCompletesStartUpOnceAndQuits)
{
    removeTool();
    test.alert.answerNext(Alert::DefaultButton); // welcome
    // The user has already reached for "Do not remind me again!" as the download lands.
    test.alert.answerNext(Alert::OtherButton, 0ms, [this] {
        // Plays the part of the download by putting a file at the tool's path. A failed ASSERT in
        // here leaves only the lambda, not the test.
        QFile tool(test.tmutilPath);
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\n");
        tool.close();
        // Leaves out every execute permission, so the 0755 expected below can only come from the
        // flow.
        tool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        flow->onDownloadFinished();
    });
    test.alert.answerNext(Alert::DefaultButton); // "Setup Successful!"
    launch();

    EXPECT_EQ(messages(), QStringList({welcome, welcome, QStringLiteral("Setup Successful!")}));
    const AlertSpec &done = shown(QStringLiteral("Setup Successful!"));
    EXPECT_EQ(done.defaultButton, "OK");
    EXPECT_EQ(done.informativeText,
              "Brindlewick will now quit. Just start it again and everything will be set up.");
    EXPECT_TRUE(test.log.contains("downloadDidFinish"));
    EXPECT_TRUE(test.log.contains("Script successfully installed"));
    EXPECT_EQ(std::filesystem::status(test.tmutilPath.toStdString()).permissions(),
              std::filesystem::perms(0755));
    EXPECT_EQ(toolFinds, 1);
    EXPECT_EQ(startUps, 1); // exactly once, though the answer would start up too
    // The late "Do not remind me again!" must not be stored once the installation has succeeded.
    EXPECT_TRUE(test.defaults->boolForKey(ScriptRemind));
    EXPECT_EQ(test.application.terminations, 1);
}

// A way for a download to end badly. The member end is a plain function pointer, so the lambdas
// given for it cannot capture anything; log is the complete log expected.
struct DownloadEnd
{
    const char *name;
    void (*end)(FirstRun &);
    QStringList log;
};

class FailedDownload : public FirstRunFlow, public testing::WithParamInterface<DownloadEnd>
{
};

TEST_P(FailedDownload, ShowsTheFailureAlertAndQuitsWithoutStartingUp)
{
    removeTool();
    // Uses make() instead of launch(): without a greeting or a question, the failure alert is the
    // first one and needs a single answer.
    make();
    test.alert.answerNext(Alert::DefaultButton);
    GetParam().end(*flow);

    ASSERT_EQ(messages(), QStringList{setupFailed});
    const AlertSpec &failure = test.alert.shown.front();
    EXPECT_EQ(failure.defaultButton, "OK");
    EXPECT_TRUE(failure.alternateButton.isEmpty() && failure.otherButton.isEmpty());
    EXPECT_EQ(failure.informativeText,
              "Please restart your Mac and try again.\n\nIf this Error keeps reoccuring please "
              "do not hesitate to contact the Developer at " BRINDLEWICK_SUPPORT_EMAIL);
    EXPECT_FALSE(failure.icon.isNull());
    // Compares the entire log, so an additional line fails the test too.
    EXPECT_EQ(test.log.lines, GetParam().log);
    EXPECT_EQ(toolFinds, 0);
    expectQuitWithoutStartUp();
}

// The first case reports success with nothing at the tool's path, which the flow must treat as a
// failed installation. The second passes on a reason and an address.
INSTANTIATE_TEST_SUITE_P(
    Ends, FailedDownload,
    testing::Values(DownloadEnd{"FinishedButNoFile",
                                [](FirstRun &flow) { flow.onDownloadFinished(); },
                                {"downloadDidFinish", "Error installing script"}},
                    DownloadEnd{
                        "Failed",
                        [](FirstRun &flow) {
                            // The expected log line has the two arguments in this order, separated
                            // by a space.
                            flow.onDownloadFailed("Connection refused",
                                                  "https://example.org/tmutil");
                        },
                        {"Download failed! Error - Connection refused https://example.org/tmutil",
                         "Error installing script"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Goes through the real button, so it covers the path from the click to the failure alert. The
// failure arrives while the question is still open, and the answer returned afterwards must not
// lead to start-up.
TEST_F(FirstRunFlow, DownloadButtonWithoutABuiltInDigestFailsAndTheLaunchEndsThere)
{
    if (!QByteArray(BRINDLEWICK_HELPER_SHA256).isEmpty())
        GTEST_SKIP() << "built with a helper digest: the button would reach the network";
    removeTool();
    test.alert.answerNext(Alert::DefaultButton); // welcome
    test.alert.answerNext(Alert::AlternateButton, 0ms, [this] {
        // The callback runs during the alert, so the last one recorded is the one on screen and
        // its view can be searched.
        QWidget *view = test.alert.shown.back().accessoryView;
        ASSERT_NE(view, nullptr);
        auto *button = view->findChild<QPushButton *>("downloadButton");
        ASSERT_NE(button, nullptr);
        button->click();
        // Checked before any event is processed: the click itself must disable the button, so a
        // second click cannot begin another download.
        EXPECT_FALSE(button->isEnabled());
        // The failure is delivered through events, so a local loop runs until the flow has asked
        // to quit.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (test.application.terminations > 0)
                loop.quit();
        });
        poll.start(5ms);
        // Bounds the wait; if the flow never quits, the expectations at the end fail instead of
        // the test hanging.
        QTimer::singleShot(10s, &loop, &QEventLoop::quit);
        loop.exec();
    });
    test.alert.answerNext(Alert::DefaultButton); // "Setup not Successful!"
    launch();

    EXPECT_EQ(messages(), QStringList({welcome, welcome, setupFailed}));
    EXPECT_TRUE(test.log.lines.contains("Error installing script"));
    // Hidden entries are listed too, so a leftover temporary file would be noticed.
    EXPECT_TRUE(QDir(test.directory.filePath("bin"))
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    // "Skip Installation" came after the failure: the launch does not go on to start up.
    expectQuitWithoutStartUp();
}

// Covers the offer made outside a launch. Confirming switches the reminder on and quits, so that
// the next start asks; cancelling, or a flow built with toolIsStandIn, changes nothing.
TEST_F(FirstRunFlow, InstallHelperTurnsTheOfferBackOnAndQuitsOnlyWhenConfirmed)
{
    struct Case
    {
        const char *name;
        bool toolIsStandIn;
        std::optional<int> answer; // none: no alert is shown
        bool confirmed;
    };
    // Escape and the close button answer with the alternate button.
    const std::vector<Case> cases = {
        {"OK", false, Alert::DefaultButton, true},
        {"ClosedOrCancelled", false, Alert::AlternateButton, false},
        {"BundledStandIn", true, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new platform per case keeps the alert and termination counts from adding up across the
        // loop.
        TestPlatform fresh;
        // Starts with the reminder off, so finding it on afterwards proves that the flow changed
        // it.
        fresh.defaults->setBool(false, ScriptRemind);
        Preferences preferences(*fresh.defaults);
        FirstRun flow(
            {fresh.alert, fresh.application, fresh.workspace, preferences, fresh.log},
            fresh.tmutilPath, [] { return QIcon(); }, c.toolIsStandIn);
        if (c.answer)
            fresh.alert.answerNext(*c.answer);
        flow.offerHelperInstall();

        // Fatal, because front() is used next whenever an alert was expected.
        ASSERT_EQ(fresh.alert.shown.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            const AlertSpec &restart = fresh.alert.shown.front();
            EXPECT_EQ(restart.message, "Install the Helper Script");
            EXPECT_EQ(restart.defaultButton, "OK");
            EXPECT_FALSE(restart.alternateButton.isEmpty());
            EXPECT_EQ(restart.informativeText,
                      "In order to install the Script Brindlewick must be restarted.\n\nTherefore "
                      "after clicking the OK Button Brindlewick will quit.\n\nPlease start it "
                      "again manually after that and follow the Instructions.\n");
            EXPECT_TRUE(restart.icon.isNull());
        }
        fresh.reopenDefaults();
        // One flag decides both this setting and the termination count: the two effects must occur
        // together or not at all.
        EXPECT_EQ(fresh.defaults->boolForKey(ScriptRemind), c.confirmed);
        EXPECT_EQ(fresh.application.terminations, c.confirmed ? 1 : 0);
    }
}

} // namespace
