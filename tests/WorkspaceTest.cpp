/*
 * Checks the desktop workspace's launching of programs and the Qt application's ending and
 * activation. The launch test starts a real script and watches for the file it writes; the others
 * run the main loop or show real widgets in this process.
 */
#include "platform/DesktopWorkspace.h"
#include "platform/QtApplication.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// On macOS an application is a bundle that Launch Services opens; the fixture is a script.
#if !defined(Q_OS_MACOS)
TEST(DesktopWorkspace, LaunchesAnExistingExecutableAndRefusesAnythingElse)
{
    QTemporaryDir directory;
    const QString mark = directory.filePath("mark");
    // The launched script inherits the environment, which is how it learns where to write its
    // mark.
    qputenv("PLATFORM_MARK", mark.toUtf8());
    DesktopWorkspace workspace;
    EXPECT_TRUE(workspace.launchApplication(BRINDLEWICK_FIXTURES_DIR "/platform-launched"));
    QElapsedTimer waited;
    waited.start();
    // Waits for content and not just for the file, which can exist before anything is written to
    // it. After 5 seconds it gives up and the checks below fail.
    while (QFileInfo(mark).size() == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QFile started(mark);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ(started.readAll(), "0\n");

    // A missing file, one that is not executable, a directory, a bare name without a folder and an
    // empty path must all be refused.
    for (const char *path : {BRINDLEWICK_FIXTURES_DIR "/platform-missing",
                             BRINDLEWICK_FIXTURES_DIR "/platform-not-executable",
                             BRINDLEWICK_FIXTURES_DIR, "platform-launched", ""})
        EXPECT_FALSE(workspace.launchApplication(path)) << path;
    EXPECT_FALSE(workspace.openUrl(QUrl()));
}
#endif

TEST(QtApplication, TerminateEndsTheMainLoop)
{
    QtApplication application;
    bool finishedItsWork = false;
    // Runs once exec() has started the loop; a call made before that would have no loop to end.
    QTimer::singleShot(0, [&] {
        application.terminate();
        // Reached only if terminate() returns to its caller, so code after the call still runs
        // before the loop ends.
        finishedItsWork = true;
    });
    QTimer fallback;
    // Keeps a terminate() that does nothing from hanging the test: the loop then ends with 1 after
    // 5 seconds, which the check for 0 catches.
    fallback.callOnTimeout([] { QCoreApplication::exit(1); });
    fallback.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(finishedItsWork);
}

// Brings the program's visible window forward; with none shown it makes none active.
TEST(QtApplication, ActivateBringsTheShownWindowForward)
{
    QtApplication application;
    // Exists but is never shown, so activate() must neither show it nor pick it.
    QWidget hidden;
    application.activate();
    EXPECT_EQ(QApplication::activeWindow(), nullptr);

    QWidget shown;
    shown.show();
    application.activate();
    EXPECT_EQ(QApplication::activeWindow(), &shown);
}

} // namespace
