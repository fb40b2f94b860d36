// Draws the backups window for docs/ (scripts/screenshots-backups.sh): the timeline with the
// home folder, the versions of Documents/letter.odt and the question a taken place asks.
//   BackupsWindowShots TMUTIL OUT_PREFIX
#include "backups/BackupsWindow.h"
#include "backups/ConflictQuestion.h"
#include "tests/support/TestPlatform.h"
#include "timemachine/StandInBackupCatalog.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTreeWidget>

namespace {

// Runs the event loop until done() holds or two minutes have passed. The condition is checked
// again at the end, so one that came true in the last round still counts; it is called many times
// and must have no side effects.
bool waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 120'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return done();
}

// Keeps events running for the full 300 ms, as there is no condition to wait for, so that pending
// layout and painting can finish before a grab.
void settle()
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

// Each wait that fails has its own exit status: 1 for the home folder, 3 for Documents, 4 for the
// versions; 2 means wrong arguments.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    // The names are appended as they are: docs/backups gives docs/backups-timeline.png.
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    TestPlatform test;
    StandInBackupCatalog catalog(QString::fromLocal8Bit(argv[1]), QDir::homePath());
    // The menu's texts are relative to the machine's clock here, not the tests' virtual one.
    test.clock.setNow(QDateTime::currentDateTime());
    BackupsWindow window(catalog, test.clock, *test.defaults, test.workspace, test.trash);
    window.resize(900, 560);
    window.show();
    QString shown;
    QObject::connect(&window, &BackupsWindow::folderShown, [&](const QString &p) { shown = p; });
    window.reload();
    if (!waitUntil([&] { return shown == QDir::homePath(); }))
        return 1;
    settle();
    window.grab().save(prefix + "-timeline.png");

    window.openFolder(QDir::homePath() + "/Documents");
    if (!waitUntil([&] { return shown.endsWith("/Documents"); }))
        return 3;
    window.selectNames({"letter.odt"});
    QWidget *versions = nullptr;
    QObject::connect(&window, &BackupsWindow::versionsShown, [&](QWidget *d) { versions = d; });
    window.showVersions();
    // The pointer stays null until versionsShown arrives, and the rows come later still.
    // VersionsDialog::fill adds them in one call, so seeing one row means the list is complete.
    if (!waitUntil([&] {
            return versions && versions->findChild<QTreeWidget *>()->topLevelItemCount() > 0;
        }))
        return 4;
    settle();
    versions->grab().save(prefix + "-versions.png");
    versions->close();

    // Shown with show(), since exec() would block here before the picture is taken.
    QDialog *question = conflictDialog(&window, QDir::homePath() + "/Documents/letter.odt", false);
    question->show();
    settle();
    question->grab().save(prefix + "-conflict.png");
    return 0;
}
