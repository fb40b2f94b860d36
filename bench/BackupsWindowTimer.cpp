// Times the backups window against the real stand-in, for bench/backups_window.sh:
//   open FOLDER   the newest backup's FOLDER shown, after the window has shown the home folder
//   versions PATH the versions of PATH listed
//   home          the window made and showing the newest backup's home folder
// Prints the milliseconds of that one step.
#include "backups/BackupFolderModel.h"
#include "backups/BackupsWindow.h"
#include "platform/Formatters.h"
#include "tests/support/TestPlatform.h"
#include "timemachine/StandInBackupCatalog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

namespace {

bool waitFor(const bool &done)
{
    QElapsedTimer t;
    t.start();
    while (!done && t.elapsed() < 600'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return done;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3 && !(argc == 2 && QByteArray(argv[1]) == "home")) {
        std::fprintf(stderr, "usage: %s TMUTIL open FOLDER | versions PATH | home\n", argv[0]);
        return 2;
    }
    const QString tmutil = QString::fromLocal8Bit(argv[1]);
    const QByteArray mode = argv[2];
    TestPlatform test;
    QElapsedTimer timer;
    timer.start();
    StandInBackupCatalog catalog(tmutil, QDir::homePath());
    BackupsWindow window(catalog, test.clock, *test.defaults, test.workspace, test.trash);
    window.show();
    bool shown = false;
    QString shownPath;
    QObject::connect(&window, &BackupsWindow::folderShown, [&](const QString &p) {
        shown = true;
        shownPath = p;
    });
    window.reload();
    if (!waitFor(shown))
        return 1;
    if (mode == "home") {
        std::printf("%.1f\n", timer.nsecsElapsed() / 1e6);
        return 0;
    }
    const QString target = QString::fromLocal8Bit(argv[3]);
    if (mode == "open") {
        shown = false;
        timer.restart();
        window.openFolder(target);
        if (!waitFor(shown) || shownPath != target)
            return 1;
        // The rows drawn as the user sees them.
        window.repaint();
        std::printf("%.1f (%d entries)\n", timer.nsecsElapsed() / 1e6,
                    window.findChild<BackupFolderModel *>()->rowCount());
        return 0;
    }
    bool listed = false;
    int count = 0;
    QObject::connect(&catalog, &BackupCatalog::versionsLoaded,
                     [&](const QString &, const QList<CatalogVersion> &v) {
                         listed = true;
                         count = int(v.size());
                     });
    timer.restart();
    catalog.loadVersions(window.backups(), target);
    if (!waitFor(listed))
        return 1;
    std::printf("%.1f (%d backups)\n", timer.nsecsElapsed() / 1e6, count);
    return 0;
}
