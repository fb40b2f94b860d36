// The backups window against the real tmutil stand-in, restic and its FUSE mount: a
// repository of three backups in which letter.txt changes, photo.jpg goes and comes back and
// Projects/ is new.
#include "backups/BackupsWindow.h"
#include "app/HWAppDelegate.h"
#include "backups/BackupBrowser.h"
#include "backups/BackupFolderModel.h"
#include "backups/KeepBothName.h"
#include "backups/TimelineStrip.h"
#include "platform/UserDefaults.h"
#include "statusmenu/StatusMenu.h"
#include "tests/support/TestPlatform.h"
#include "timemachine/StandInBackupCatalog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Handles events until `done` holds; false after `ms` (far above what a quiet machine needs).
bool waitUntil(const std::function<bool()> &done, int ms = 120'000)
{
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so one that already holds returns without handling
    // any event, and one that comes true in the last round still counts.
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    // The marker keeps a file that is absent or cannot be opened apart from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Replaces the whole content, since WriteOnly truncates, and makes parent folders as needed. The
// file is closed when f goes out of scope, so a process started afterwards reads all of it.
void put(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

int run(const QString &program, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess p;
    p.start(program, arguments);
    p.write(input);
    // A program that reads its input to the end would otherwise wait for more; Qt closes the
    // channel once the bytes written above are sent.
    p.closeWriteChannel();
    p.waitForFinished(120'000);
    // A crash becomes -1, so it cannot pass for the 0 that callers expect.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The repository and the home folder are made once for the suite, while the platform, catalog and
// window are new for each test. backup() is called in the suite's set-up alone, so the tests can
// count on three backups, but what a test changes in the home folder is still there for the next
// one.
class BackupsWindowTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        world = new QTemporaryDir;
        for (const char *folder : {"home", "config", "state", "cache", "run", "repos"})
            QDir().mkpath(world->filePath(folder));
        // Child processes inherit these variables, so the tool and restic work inside the
        // temporary folder. They must be set before the first run() below.
        qputenv("HOME", world->filePath("home").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", world->filePath("config").toLocal8Bit());
        qputenv("XDG_STATE_HOME", world->filePath("state").toLocal8Bit());
        qputenv("XDG_CACHE_HOME", world->filePath("cache").toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", world->filePath("run").toLocal8Bit());
        // With the address gone and the runtime folder a fresh one, neither the variable nor the
        // usual socket in that folder leads to the session bus.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        const QByteArray password = "a long test password";
        put(world->filePath("password"), password + '\n');
        // The tool gets the same password as the file that backup() hands to restic, so that both
        // can open the one repository. This runs before the first backup(), which needs a
        // repository that exists.
        ASSERT_EQ(run(tmutil(), {"setdestination", "-p", repository()}, password + '\n'), 0);
        // The window counts backups newest first, so the one made first here ends up as 2, the
        // next as 1 and the last as 0. letter.txt has its first text in 2 and the later one in 1
        // and 0; photo.jpg is in 2 and 0; Projects is in 0 alone; notes is the same in all three.
        // The values expected by the tests rest on this.
        put(home() + "/Documents/letter.txt", "Dear restic,\n");
        put(home() + "/Documents/notes/todo.txt", "- old plan\n");
        put(home() + "/Pictures/photo.jpg", "jpeg");
        backup(3);
        put(home() + "/Documents/letter.txt", "Dear restic, again\n");
        QFile::remove(home() + "/Pictures/photo.jpg");
        backup(2);
        put(home() + "/Pictures/photo.jpg", "jpeg");
        put(home() + "/Projects/Plan.txt", "plan");
        backup(0);
    }
    static void TearDownTestSuite()
    {
        // Comes first because deleting the world removes the whole temporary tree, and with it the
        // repository that the tool may still be serving.
        run(tmutil(), {"browse", "--stop"});
        delete world;
    }

    static QString tmutil() { return QStringLiteral(BRINDLEWICK_STANDIN_TMUTIL); }
    static QString home() { return world->filePath("home"); }
    static QString repository() { return world->filePath("repos/main"); }
    // A backup as the stand-in makes it, dated some days back (its hourly thinning would
    // keep one of several made within the hour).
    static void backup(int daysAgo)
    {
        // One minute is taken off so that even backup(0) is dated in the past; backup(3) is three
        // days and one minute back.
        const QString when = QDateTime::currentDateTime().addDays(-daysAgo).addSecs(-60).toString(
            QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The home folder is given by its absolute path, so a file's copy lies at the backup's
        // root followed by that same path; the check of the opened folder in the first test relies
        // on it.
        ASSERT_EQ(run(QStringLiteral("restic"),
                      {"--repo", repository(), "--password-file", world->filePath("password"),
                       "--cache-dir", world->filePath("cache/test-restic"), "-q", "backup", "--tag",
                       "brindlewick", "--host", QSysInfo::machineHostName(), "--time", when,
                       "--exclude", home() + "/.cache", "--exclude", home() + "/.local", home()}),
                  0);
    }

    void SetUp() override
    {
        // Skipping here also keeps the test body from running, which matters because the window is
        // still null.
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            GTEST_SKIP() << "no usable /dev/fuse";
        catalog = std::make_unique<StandInBackupCatalog>(tmutil(), home());
        window = std::make_unique<BackupsWindow>(*catalog, test.clock, *test.defaults,
                                                 test.workspace, test.trash);
        window->reload();
        ASSERT_TRUE(waitUntil([&] { return !window->currentPath().isEmpty() && shown(); }));
    }

    // Stays false for an empty folder, so it suits only folders known to hold something, as the
    // home folder does.
    bool shown() { return model()->rowCount() > 0; }
    BackupFolderModel *model() { return window->findChild<BackupFolderModel *>(); }
    // Keeps the model's order, so comparisons with this list check the sorting too: the folder
    // notes comes before letter.txt.
    QStringList names()
    {
        QStringList list;
        for (int r = 0; r < model()->rowCount(); ++r)
            list.append(model()->entry(r).name);
        return list;
    }
    void open(int backup, const QString &folder)
    {
        bool done = false;
        // Connected before the calls, so that a signal emitted while they run is not lost.
        auto c = QObject::connect(window.get(), &BackupsWindow::folderShown, [&] { done = true; });
        window->chooseBackup(backup);
        window->openFolder(folder);
        // If the two calls have already led to the right place, there may be no further signal to
        // wait for. Otherwise the path is checked along with the signal, because choosing the
        // backup can show another folder before the requested one.
        if (window->currentPath() != folder || window->currentBackup() != backup) {
            ASSERT_TRUE(waitUntil([&] { return done && window->currentPath() == folder; }));
        }
        // The slot refers to a local variable, so the connection must not outlive this call.
        QObject::disconnect(c);
    }
    // Restores the selection (or to `folder`) and waits for it to end.
    QStringList restore(const QStringList &selection, const QString &folder = {})
    {
        window->selectNames(selection);
        bool ended = false;
        QStringList problems;
        // Of the signal's arguments only the problems are kept; the tests take an empty list for
        // success.
        auto c = QObject::connect(window.get(), &BackupsWindow::restoreFinished,
                                  [&](const QStringList &, const QStringList &p, bool) {
                                      ended = true;
                                      problems = p;
                                  });
        folder.isEmpty() ? window->restoreSelection() : window->restoreSelectionTo(folder);
        // This is EXPECT and not ASSERT because a failed ASSERT returns without a value, which
        // works in void functions only.
        EXPECT_TRUE(waitUntil([&] { return ended; }));
        QObject::disconnect(c);
        return problems;
    }

    static QTemporaryDir *world;
    TestPlatform test;
    // Members are destroyed in reverse order, so the window goes before the catalog and the
    // platform objects it was given.
    std::unique_ptr<StandInBackupCatalog> catalog;
    std::unique_ptr<BackupsWindow> window;
};
QTemporaryDir *BackupsWindowTest::world = nullptr;

} // namespace

TEST_F(BackupsWindowTest, ShowsTheTimelineAndEachBackupsFolders)
{
    const auto &backups = window->backups();
    ASSERT_EQ(backups.size(), 3);
    EXPECT_GT(backups[0].date, backups[1].date);
    EXPECT_GT(backups[1].date, backups[2].date);
    // daysTo() counts changes of date, not spans of 24 hours: a set-up that runs across midnight
    // gives 4 instead of 3.
    EXPECT_NEAR(backups[2].date.daysTo(backups[0].date), 3, 1);
    // Newest first, opened at the home folder, named with the user's own path.
    EXPECT_EQ(window->currentBackup(), 0);
    EXPECT_EQ(window->currentPath(), home());
    EXPECT_EQ(names(), (QStringList{"Documents", "Pictures", "Projects"}));
    auto *timeline = window->findChild<QTreeWidget *>();
    int entries = 0;
    // Days are the top level and the backups of a day are their children, so adding up the
    // children counts backups.
    for (int d = 0; d < timeline->topLevelItemCount(); ++d)
        entries += timeline->topLevelItem(d)->childCount();
    EXPECT_EQ(entries, 3);
    EXPECT_EQ(timeline->topLevelItemCount(), 3); // three days

    struct Case
    {
        int backup;
        QString folder;
        QStringList names;
    } cases[] = {
        {2, home() + "/Pictures", {"photo.jpg"}},
        {1, home() + "/Pictures", {}},
        {2, home(), {"Documents", "Pictures"}},
        {0, home() + "/Documents", {"notes", "letter.txt"}},
    };
    for (const auto &c : cases) {
        open(c.backup, c.folder);
        if (!c.names.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return names() == c.names; }))
                << c.backup << names().join(',').toStdString();
        }
    }
    // A folder the chosen backup does not hold falls back to the nearest one it does.
    open(0, home() + "/Projects");
    bool shownHome = false;
    QObject::connect(window.get(), &BackupsWindow::folderShown,
                     [&](const QString &p) { shownHome = p == home(); });
    // Projects is in backup 0 alone, so for backup 2 the window has to go up to the parent, the
    // home folder.
    window->chooseBackup(2);
    ASSERT_TRUE(waitUntil([&] { return shownHome; }));
    // "Show in File Manager" opens the chosen backup's copy of the shown folder.
    for (auto *b : window->findChildren<QPushButton *>())
        if (b->text() == "Show in File Manager")
            b->click();
    ASSERT_FALSE(test.workspace.openedUrls.isEmpty());
    EXPECT_EQ(test.workspace.openedUrls.last().toLocalFile(), backups[2].root + home());

    // The strip along the edge moves between backups by keyboard; Esc closes the window,
    // which remembers its size.
    auto *strip = window->findChild<TimelineStrip *>();
    strip->setFocus();
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    // sendEvent() hands the key straight to the strip, so the window need not be active. The Home
    // key goes from backup 2 to the newest, whose mark lies above the next one and so has the
    // smaller y.
    QCoreApplication::sendEvent(strip, &up);
    EXPECT_EQ(window->currentBackup(), 0);
    EXPECT_LT(strip->markY(0), strip->markY(1));
    window->show();
    window->resize(720, 480);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(test.defaults->integerForKey("BackupsWindowWidth"), 720);
    // Built from the same defaults, so it starts at the size the first window stored on closing.
    BackupsWindow again(*catalog, test.clock, *test.defaults, test.workspace, test.trash);
    EXPECT_EQ(again.size(), QSize(720, 480));
}

TEST_F(BackupsWindowTest, ListsTheVersionsOfAChangingFile)
{
    open(0, home() + "/Documents");
    window->selectNames({"letter.txt"});
    QTreeWidget *table = nullptr;
    QObject::connect(window.get(), &BackupsWindow::versionsShown,
                     [&](QWidget *d) { table = d->findChild<QTreeWidget *>(); });
    window->showVersions();
    // The table stays null until the signal arrives, and its rows can follow later, so both are
    // waited for.
    ASSERT_TRUE(waitUntil([&] { return table && table->topLevelItemCount() == 3; }));
    // One entry for each backup, newest first, with a star for bold. Each version is held against
    // the next older one: backup 0 has the same text as 1, 1 differs from 2, and 2 has nothing
    // before it.
    QStringList changes;
    for (int i = 0; i < 3; ++i)
        changes.append(table->topLevelItem(i)->text(1) +
                       (table->topLevelItem(i)->font(1).bold() ? "*" : ""));
    EXPECT_EQ(changes, (QStringList{"Unchanged", "Changed*", "First appears*"}));
}

TEST_F(BackupsWindowTest, SearchesOneBackupOrAll)
{
    // The window has more than one tree widget, so the results are found by their accessible name.
    QTreeWidget *results = nullptr;
    for (auto *t : window->findChildren<QTreeWidget *>())
        if (t->accessibleName() == "Search results")
            results = t;
    ASSERT_NE(results, nullptr);
    struct Case
    {
        QString text;
        bool all;
        int hits;
    } cases[] = {{"PHOTO", false, 1}, {"photo", true, 2}, {"plan", true, 1}, {"nothing", true, 0}};
    for (const auto &c : cases) {
        bool ended = false;
        auto conn =
            QObject::connect(window.get(), &BackupsWindow::searchFinished, [&] { ended = true; });
        window->startSearch(c.text, c.all);
        ASSERT_TRUE(waitUntil([&] { return ended; }));
        QObject::disconnect(conn);
        EXPECT_EQ(results->topLevelItemCount(), c.hits) << c.text.toStdString();
        if (c.hits > 0) {
            EXPECT_EQ(results->topLevelItem(0)->text(1).left(home().size()), home());
        }
    }
}

TEST_F(BackupsWindowTest, RestoresWithoutEverLosingTheCurrentItem)
{
    // A missing file back to its place, marked as missing before.
    QFile::remove(home() + "/Pictures/photo.jpg");
    open(0, home() + "/Pictures");
    open(0, home()); // the cache holds what was read before the removal
    window->chooseBackup(1);
    window->chooseBackup(0);
    ASSERT_TRUE(waitUntil([&] { return window->currentBackup() == 0; }));
    open(2, home() + "/Pictures");
    ASSERT_EQ(names(), QStringList{"photo.jpg"});
    // Missing is judged by the home folder on disk: backup 0 still has photo.jpg, and the entry is
    // marked all the same.
    EXPECT_TRUE(model()->missing(0));
    open(2, home() + "/Documents");
    model()->setOnlyMissing(true); // "Restore Missing Files": nothing is missing there
    EXPECT_EQ(model()->rowCount(), 0);
    // Left on, the filter would hide entries that still exist, such as letter.txt, from the
    // folders opened below.
    model()->setOnlyMissing(false);
    open(2, home() + "/Pictures");
    EXPECT_TRUE(restore({"photo.jpg"}).isEmpty());
    EXPECT_EQ(contentOf(home() + "/Pictures/photo.jpg"), "jpeg");

    // The conflict table, for a file and a folder, from the oldest backup.
    const QDateTime oldest = window->backups()[2].date;
    // The name of a kept copy is made from the backup's own date, in local time and to the minute,
    // so the expected stamp is derived from the window's list.
    const QString stamp = oldest.toLocalTime().toString("yyyy-MM-dd HH.mm");
    struct Case
    {
        ConflictChoice choice;
        QString name, current;
        bool folder;
    } cases[] = {
        {ConflictChoice::Skip, "letter.txt", "Dear restic, again\n", false},
        {ConflictChoice::KeepBoth, "letter.txt", "Dear restic, again\n", false},
        {ConflictChoice::Replace, "letter.txt", "Dear restic, again\n", false},
        {ConflictChoice::KeepBoth, "notes", "- new plan\n", true},
        {ConflictChoice::Replace, "notes", "- new plan\n", true},
    };
    for (const auto &c : cases) {
        const QString place = home() + "/Documents/" + c.name;
        const QString file = c.folder ? place + "/todo.txt" : place;
        const QByteArray old = c.folder ? "- old plan\n" : "Dear restic,\n";
        // Written anew for each row, because a Replace row leaves the old version in place.
        put(file, c.current.toUtf8());
        // The list of moved items grows over the rows, so only the difference counts.
        const qsizetype trashedBefore = test.trash.moved.size();
        int asked = 0;
        window->setConflictAsker([&](const QString &target, bool isFolder, bool *) {
            ++asked;
            EXPECT_EQ(target, place);
            EXPECT_EQ(isFolder, c.folder);
            return c.choice;
        });
        open(2, home() + "/Documents");
        EXPECT_TRUE(restore({c.name}).isEmpty());
        EXPECT_EQ(asked, 1);
        // The predicate says that no name is taken, so this is the first choice of name:
        // letter.txt gets the stamp before .txt, and notes gets it at the end.
        const QString both =
            keepBothName(c.name, oldest, c.folder, [](const QString &) { return false; });
        EXPECT_EQ(both, c.folder ? "notes (" + stamp + ")" : "letter (" + stamp + ").txt");
        const QString bothPath = home() + "/Documents/" + both;
        switch (c.choice) {
        case ConflictChoice::Skip:
            EXPECT_EQ(contentOf(file), c.current.toUtf8());
            EXPECT_FALSE(QFileInfo::exists(bothPath));
            break;
        case ConflictChoice::KeepBoth:
            EXPECT_EQ(contentOf(file), c.current.toUtf8());
            EXPECT_EQ(contentOf(c.folder ? bothPath + "/todo.txt" : bothPath), old);
            QDir(bothPath).removeRecursively();
            QFile::remove(bothPath);
            break;
        case ConflictChoice::Replace:
            EXPECT_EQ(contentOf(file), old);
            // A folder is moved whole, so it adds one entry, not one for each file in it.
            ASSERT_EQ(test.trash.moved.size(), trashedBefore + 1);
            EXPECT_EQ(test.trash.moved.last(), place);
            break;
        }
    }
    // Names with a leading dot are listed only with QDir::Hidden; without it this check would pass
    // whatever was left behind.
    EXPECT_TRUE(QDir(home() + "/Documents")
                    .entryList({".tmutil-restore-*"}, QDir::AllEntries | QDir::Hidden)
                    .isEmpty());

    // Restore To: into another folder, under its own name.
    const QString elsewhere = world->filePath("elsewhere");
    QDir().mkpath(elsewhere);
    // The last Replace row for letter.txt left the oldest text in the home folder, so the text
    // expected here cannot have come from there. The target folder starts empty, so there is no
    // conflict to ask about.
    open(1, home() + "/Documents");
    EXPECT_TRUE(restore({"letter.txt", "notes"}, elsewhere).isEmpty());
    EXPECT_EQ(contentOf(elsewhere + "/letter.txt"), "Dear restic, again\n");
    EXPECT_EQ(contentOf(elsewhere + "/notes/todo.txt"), "- old plan\n");

    // Stopped as it starts: nothing partial, and what Replace moved to the trash is back.
    put(home() + "/Documents/letter.txt", "current\n");
    window->setConflictAsker([](const QString &, bool, bool *) { return ConflictChoice::Replace; });
    bool ended = false, stoppedEnd = false;
    QObject::connect(window.get(), &BackupsWindow::restoreFinished,
                     [&](const QStringList &, const QStringList &, bool stopped) {
                         ended = true;
                         stoppedEnd = stopped;
                     });
    open(2, home() + "/Documents");
    window->selectNames({"letter.txt"});
    window->restoreSelection();
    // The stop races with the restore, so the signal's last argument decides which of the two
    // texts is required; a partial or missing file fails either way.
    catalog->stopRestore();
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    if (stoppedEnd) {
        EXPECT_EQ(contentOf(home() + "/Documents/letter.txt"), "current\n");
    } else {
        // The restore was quicker than the stop: the old version is whole.
        EXPECT_EQ(contentOf(home() + "/Documents/letter.txt"), "Dear restic,\n");
    }
    EXPECT_TRUE(QDir(home() + "/Documents")
                    .entryList({".tmutil-restore-*"}, QDir::AllEntries | QDir::Hidden)
                    .isEmpty());
}

TEST(KeepBothName, PutsTheBackupsDateBeforeTheExtension)
{
    const QDateTime when(QDate(2026, 12, 19), QTime(15, 1, 30));
    // In the file names .tar.gz stays together and a leading dot starts no extension; in a
    // folder's name no dot does. The seconds are dropped, so 15:01:30 becomes 15.01.
    struct Case
    {
        QString name;
        bool folder;
        QString expected;
    } cases[] = {
        {"letter.odt", false, "letter (2026-12-19 15.01).odt"},
        {"archive.tar.gz", false, "archive (2026-12-19 15.01).tar.gz"},
        {".bashrc", false, ".bashrc (2026-12-19 15.01)"},
        {"Photos 2024.v2", true, "Photos 2024.v2 (2026-12-19 15.01)"},
        {"README", false, "README (2026-12-19 15.01)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keepBothName(c.name, when, c.folder, [](const QString &) { return false; }),
                  c.expected);
    // Counting starts at 2 and stands inside the brackets; with the plain name and 2 taken, 3 is
    // next.
    const QStringList taken{"letter (2026-12-19 15.01).odt", "letter (2026-12-19 15.01 2).odt"};
    EXPECT_EQ(keepBothName("letter.odt", when, false,
                           [&](const QString &n) { return taken.contains(n); }),
              "letter (2026-12-19 15.01 3).odt");
}

// "Browse Backups..." in the status menu opens the one backups window at the latest backup's
// home folder; another command brings the same window back.
TEST_F(BackupsWindowTest, TheMenuCommandOpensTheWindowAtTheLatestHomeFolder)
{
    Platform platform = test.platform();
    platform.tmutilPath = tmutil();
    platform.toolIsStandIn = true;
    HWAppDelegate controller(platform);
    controller.loadMainInterface();
    QAction *browse = nullptr;
    for (QAction *item : controller.statusMenu->menu().actions())
        if (item->text() == "Browse Backups...")
            browse = item;
    ASSERT_TRUE(browse);
    // The second pass comes after close(), so it shows that the command also works once the window
    // has been closed.
    for (int time = 0; time < 2; ++time) {
        browse->trigger();
        BackupsWindow *shown = controller.backupBrowser->window();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->isVisible());
        // The newest backup's home folder holds Documents, Pictures and Projects, hence three
        // rows.
        ASSERT_TRUE(waitUntil([&] {
            auto *folder = shown->findChild<BackupFolderModel *>();
            return shown->currentBackup() == 0 && shown->currentPath() == home() &&
                   folder->rowCount() == 3;
        }));
        shown->close();
        EXPECT_FALSE(shown->isVisible());
    }
    int windows = 0;
    // qobject_cast gives null for widgets of other kinds, and the fixture's own window is a
    // different object, so neither adds to the count.
    for (QWidget *widget : QApplication::topLevelWidgets())
        windows += qobject_cast<BackupsWindow *>(widget) == controller.backupBrowser->window();
    EXPECT_EQ(windows, 1);
}
