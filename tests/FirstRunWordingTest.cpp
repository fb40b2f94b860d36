#include "app/FirstRun.h"
#include "platform/Preferences.h"
#include "tests/support/TestPlatform.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

// The first-run views of a first start without the tool, read while each alert is open.
struct FirstRunViews : testing::Test
{
    TestPlatform test;
    std::vector<std::pair<QString, QString>> texts; // alert message, its view's text

    void captureView()
    {
        QString text;
        const AlertSpec &open = test.alert.shown.back();
        if (open.accessoryView)
            for (const QLabel *label : open.accessoryView->findChildren<QLabel *>())
                text += label->text() + u'\n';
        texts.emplace_back(open.message, text);
    }

    void runFirstStartWithoutTool()
    {
        test.tmutilPath = test.directory.filePath("no-such-tmutil");
        for (int answer = 0; answer < 3; ++answer) // welcome, "Install the Script", "OK"
            test.alert.answerNext(Alert::DefaultButton, {}, [this] { captureView(); });
        Preferences preferences(*test.defaults);
        FirstRun flow(
            {test.alert, test.application, test.workspace, preferences, test.log}, test.tmutilPath,
            [] { return QIcon(); }, false);
        flow.welcomeOnFirstStart();
        flow.lookForTool();
        ASSERT_EQ(texts.size(), 3u);
    }
};

#if defined(Q_OS_MACOS)
TEST_F(FirstRunViews, SpeakOfTimeMachine)
{
    runFirstStartWithoutTool();
    EXPECT_TRUE(texts[0].second.contains("Time Machine"));
}
#else
TEST_F(FirstRunViews, SpeakOfTheBundledEngineOnLinux)
{
    runFirstStartWithoutTool();
    EXPECT_EQ(texts[0].first, "Welcome to Brindlewick!");
    EXPECT_EQ(texts[1].first, "Welcome to Brindlewick!");
    EXPECT_EQ(texts[2].first, "Helper Script Installation Instructions");
    for (const auto &[message, text] : texts) {
        SCOPED_TRACE(message.toStdString());
        for (const char *macOnly : {"macOS", "System Settings", "Time Machine", "Mac"})
            EXPECT_FALSE(text.contains(macOnly)) << macOnly << " in: " << text.toStdString();
        // The destination has a dialog: no view sends the user to a terminal for it.
        EXPECT_FALSE(text.contains("setdestination")) << text.toStdString();
    }
    // The welcome says what makes the backups and where to choose their destination.
    EXPECT_TRUE(texts[0].second.contains("restic"));
    EXPECT_TRUE(texts[0].second.contains("Info pane"));
    EXPECT_TRUE(texts[0].second.contains("Choose Destination..."));
    // The views for a missing engine name the path it was looked for at and the package.
    EXPECT_TRUE(texts[1].second.contains(test.directory.filePath("no-such-tmutil")));
    EXPECT_TRUE(texts[2].second.contains("apt install --reinstall brindlewick"));
    EXPECT_TRUE(texts[2].second.contains(test.directory.filePath("no-such-tmutil")));
}
#endif

} // namespace
