// The Files pane through real widgets offscreen: against the built stand-in (real folders, its
// real estimate) and, for Apple's tool, against the fixture tool; the size texts and the
// too-small warning.
#include "settings/FilesPane.h"
#include "platform/Alert.h"
#include "platform/UserDefaults.h"
#include "settings/FilesTexts.h"
#include "settings/RoomCheck.h"
#include "tests/support/FakeTmutil.h"
#include "tests/support/Recorders.h"
#include "timemachine/DestinationRoom.h"
#include "timemachine/PropertyList.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QLocale>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Events are handled until `done` holds; false after `ms` (generous: the stand-in walks).
bool waitUntil(const std::function<bool()> &done, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    // The condition is tested before the time limit, so one that already holds returns true
    // without handling an event.
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        // Handles events for up to 20 ms a round, which lets process output and timers reach the
        // pane while the condition is polled.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Creates missing parent folders and writes exactly this many bytes, since the estimates the tests
// expect are sums of these sizes.
void writeFile(const QString &path, qsizetype bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'x'));
}

// Plays a drag by hand: enter first, then drop, both delivered synchronously. The events only
// point to the mime data, so it must live in this function until both are handled.
void dropOn(QWidget *target, const QStringList &paths)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
}

#ifdef BRINDLEWICK_STANDIN_TMUTIL
struct StandInPane : testing::Test
{
    // Declared before the home path, whose initializer uses it, and before the pane, so the folder
    // outlasts both.
    QTemporaryDir world;
    QString home = world.filePath("home");
    QList<QPair<QByteArray, QByteArray>> saved;
    std::unique_ptr<FilesPane> pane;

    void setEnvironment(const char *name, const QString &value)
    {
        // For a variable that was not set, qgetenv gives a null array, which differs from an empty
        // one; TearDown uses this to unset it rather than set it to nothing.
        saved.append({name, qgetenv(name)});
        qputenv(name, value.toLocal8Bit());
    }
    void SetUp() override
    {
        // The expected texts have English units, a decimal point and comma grouping, so the locale
        // of the machine must not decide them.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        for (const char *folder : {"home", "config", "state", "cache", "run"})
            QDir().mkpath(world.filePath(folder));
        setEnvironment("HOME", home);
        setEnvironment("XDG_CONFIG_HOME", world.filePath("config"));
        setEnvironment("XDG_STATE_HOME", world.filePath("state"));
        setEnvironment("XDG_CACHE_HOME", world.filePath("cache"));
        setEnvironment("XDG_DATA_HOME", home + "/.local/share");
        setEnvironment("XDG_RUNTIME_DIR", world.filePath("run"));
        // No session bus: a password goes to the stand-in's file store in this folder.
        saved.append({"DBUS_SESSION_BUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS")});
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        // The three sizes add up to 2,501,000 bytes, the "2.5 MB in 3 files" the tests start from.
        writeFile(home + "/Documents/a.txt", 1000);
        writeFile(home + "/Videos/film.mkv", 2'000'000);
        writeFile(home + "/Downloads/setup.iso", 500'000);
        // Made after the environment is complete, because processes started from here on inherit
        // it.
        pane = std::make_unique<FilesPane>(
            makeStandInFilesClient(QStringLiteral(BRINDLEWICK_STANDIN_TMUTIL)));
        pane->resize(700, 600);
        pane->show();
    }
    void TearDown() override
    {
        pane.reset();
        for (const auto &[name, value] : saved)
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
    }
    QString estimateText() const { return pane->findChild<QLabel *>("FilesEstimateLabel")->text(); }
    bool estimateReads(const QString &text)
    {
        // The estimate arrives later from another process, so the label is polled until it reads
        // exactly this; on a timeout the callers print what it read instead.
        return waitUntil([&] { return estimateText() == text; });
    }
};

TEST_F(StandInPane, LeavingOutAFolderDropsTheEstimateByItsSize)
{
    ASSERT_TRUE(estimateReads("About 2.5 MB in 3 files will be backed up"))
        << estimateText().toStdString();
    auto *list = pane->findChild<QTreeWidget *>("FilesLeaveOutList");
    // An item view takes its drops on the viewport, not on the outer widget. Without the 2,000,000
    // byte film, 501,000 bytes in two files remain.
    dropOn(list->viewport(), {home + "/Videos"});
    ASSERT_TRUE(estimateReads("About 501 KB in 2 files will be backed up"))
        << estimateText().toStdString();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "~/Videos");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "2 MB");

    // The Downloads preset says what it holds and takes it out of the estimate.
    auto *downloads = pane->findChild<QCheckBox *>("FilesPreset_downloads");
    ASSERT_TRUE(downloads);
    EXPECT_EQ(downloads->text(), "Downloads");
    EXPECT_FALSE(downloads->isChecked());
    EXPECT_TRUE(pane->findChild<QCheckBox *>("FilesPreset_caches")->isChecked());
    EXPECT_TRUE(
        pane->findChild<QLabel *>("FilesPresetDetail_downloads")->text().endsWith("(500 KB here)"));
    downloads->click();
    // With Videos and Downloads both out, only the 1,000 byte document is left.
    ASSERT_TRUE(estimateReads("About 1 KB in 1 files will be backed up"))
        << estimateText().toStdString();

    // Removed again: the folder is counted once more.
    list->topLevelItem(0)->setSelected(true);
    pane->findChild<QPushButton *>("FilesRemoveLeftOutButton")->click();
    // Videos counts again while the Downloads preset stays on: 2,000,000 + 1,000 bytes round to 2
    // MB in two files.
    ASSERT_TRUE(estimateReads("About 2 MB in 2 files will be backed up"))
        << estimateText().toStdString();
    EXPECT_EQ(list->topLevelItemCount(), 0);
}

// As a user would: leave a folder out in the pane, back up, and the backup reads what the
// estimate said (restic's own summary, kept by the stand-in).
TEST_F(StandInPane, TheNextBackupReadsWhatTheEstimateSaid)
{
    // Runs the tool to its end and returns its standard output. Closing the write channel gives it
    // end of input after the password. The checks are EXPECTs because gtest's ASSERT cannot be
    // used in a function that returns a value.
    auto run = [](const QStringList &args, const QByteArray &input = {}) {
        QProcess tool;
        tool.start(BRINDLEWICK_STANDIN_TMUTIL, args);
        tool.write(input);
        tool.closeWriteChannel();
        EXPECT_TRUE(tool.waitForFinished(120000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return tool.readAllStandardOutput();
    };
    run({"setdestination", "-p", world.filePath("repo")}, "a long test password\n");
    ASSERT_TRUE(estimateReads("About 2.5 MB in 3 files will be backed up"))
        << estimateText().toStdString();
    dropOn(pane->findChild<QTreeWidget *>("FilesLeaveOutList")->viewport(), {home + "/Videos"});
    ASSERT_TRUE(estimateReads("About 501 KB in 2 files will be backed up"))
        << estimateText().toStdString();
    // Blocks until the backup has ended, so the destination information read next already includes
    // it.
    run({"startbackup", "--block"});
    const auto doc = parsePropertyListDictionary(run({"destinationinfo", "-X"}));
    ASSERT_TRUE(doc);
    const QVariantMap d = doc->value("Destinations").toList().value(0).toMap();
    EXPECT_EQ(d.value("LastBackupFiles").toLongLong(), 2);
    // The exact sum behind the rounded "501 KB": 1,000 for the document plus 500,000 for the
    // download.
    EXPECT_EQ(d.value("LastBackupBytes").toLongLong(), 501000);
}

TEST_F(StandInPane, AddedFoldersAreListedAndAFolderThatCannotBeReadIsRefused)
{
    auto *list = pane->findChild<QListWidget *>("FilesBackUpList");
    // The home folder's row comes from the tool, so it is awaited before anything is added.
    ASSERT_TRUE(waitUntil([&] { return list->count() == 1; }));
    EXPECT_FALSE(list->item(0)->flags() & Qt::ItemIsSelectable); // the home folder stays
    const QString shared = world.filePath("shared");
    writeFile(shared + "/photo.jpg", 3000);

    // Chosen in the folder chooser, as a user does.
    pane->findChild<QPushButton *>("FilesAddFolderButton")->click();
    auto *chooser = pane->findChild<QFileDialog *>("FilesChooser");
    ASSERT_TRUE(chooser);
    // The desktop's own chooser where it offers one; offscreen, Qt's own stands in.
    EXPECT_FALSE(chooser->testOption(QFileDialog::DontUseNativeDialog));
    // Several folders at once.
    auto *view = chooser->findChild<QListView *>("listView");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::ExtendedSelection);
    chooser->selectFile(shared);
    // The dialog's accept is a protected slot; invoking it by name through the meta-object reaches
    // it all the same.
    QMetaObject::invokeMethod(chooser, "accept");
    ASSERT_TRUE(waitUntil([&] { return list->count() == 2; }));
    EXPECT_EQ(list->item(1)->text(), shared);
    // The 3,000 byte photo makes 2,504,000 bytes, which still reads as 2.5 MB; the file count, now
    // 4, is what shows that the folder was added.
    ASSERT_TRUE(estimateReads("About 2.5 MB in 4 files will be backed up"))
        << estimateText().toStdString();

    pane->addFolders({world.filePath("missing")});
    auto *error = pane->findChild<QLabel *>("FilesErrorLabel");
    ASSERT_TRUE(waitUntil([&] { return !error->isHidden(); }));
    EXPECT_TRUE(error->text().contains("does not exist")) << error->text().toStdString();
    // The refused folder leaves the list as it was: the home and the shared folder.
    EXPECT_EQ(list->count(), 2);

    list->item(1)->setSelected(true);
    pane->findChild<QPushButton *>("FilesRemoveFolderButton")->click();
    ASSERT_TRUE(waitUntil([&] { return list->count() == 1; }));
}
#endif

// Apple's tool: exclusions only, remembered by the app and checked with isexcluded.
TEST(AppleFilesPane, LeavesOutThroughApplesCommandsAndHidesWhatItCannotDo)
{
    QTemporaryDir dir;
    CapturedLog log;
    UserDefaults defaults(dir.filePath("prefs.ini"), log);
    FakeTmutil tool;
    // The fake answers by exact argument list, so the order of the paths in the isexcluded calls
    // matters: the remembered path first, then the new one.
    tool.setAnswer({"addexclusion", "/Users/me/Movies"}, "");
    tool.setAnswer({"removeexclusion", "/Users/me/Movies"}, "");
    tool.setAnswer({"isexcluded", "/Users/me/Old", "/Users/me/Movies"},
                   "[Included]    /Users/me/Old\n[Excluded]    /Users/me/Movies\n");
    tool.setAnswer({"isexcluded", "/Users/me/Old"}, "[Included]    /Users/me/Old\n");
    // A path remembered from earlier that the tool now reports as included. It gets no row in the
    // list, yet stays in the stored paths to the end of the test.
    defaults.setObject(QStringList{"/Users/me/Old"}, "FilesLeftOutPaths");
    FilesPane pane(makeAppleFilesClient(FakeTmutil::path(), defaults));
    pane.show();
    EXPECT_TRUE(pane.findChild<QWidget *>("FilesBackUpBox")->isHidden());
    EXPECT_TRUE(pane.findChild<QWidget *>("FilesPresetBox")->isHidden());

    // The second path is not absolute; the single row awaited below shows that it was not taken
    // up.
    pane.leaveOut({"/Users/me/Movies", "relative/or-option"});
    auto *list = pane.findChild<QTreeWidget *>("FilesLeaveOutList");
    ASSERT_TRUE(waitUntil([&] { return list->topLevelItemCount() == 1; }));
    EXPECT_EQ(list->topLevelItem(0)->data(0, Qt::UserRole).toString(), "/Users/me/Movies");
    EXPECT_TRUE(tool.calls().contains("addexclusion /Users/me/Movies"));
    list->topLevelItem(0)->setSelected(true);
    pane.removeSelectedLeftOut();
    ASSERT_TRUE(
        waitUntil([&] { return tool.calls().contains("removeexclusion /Users/me/Movies"); }));
    // Removing Movies takes just that path out of the store; the earlier one is kept.
    EXPECT_EQ(defaults.objectForKey("FilesLeftOutPaths").toStringList(),
              QStringList{"/Users/me/Old"});
}

TEST(FilesTexts, SizesEstimateAndTooSmallWarning)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Units step by 1,000 and one decimal is kept below ten, without a trailing zero:
    // 8,449,000,000 gives 8.4 GB and 9,960,000,000 gives 10 GB. Rounding can carry into the next
    // unit, so 999,999 reads 1 MB and not 1,000 KB.
    struct Case
    {
        qint64 bytes;
        const char *text;
    } cases[] = {{0, "0 bytes"},
                 {1, "1 byte"},
                 {999, "999 bytes"},
                 {1000, "1 KB"},
                 {64'000'000, "64 MB"},
                 {420'400'000, "420 MB"},
                 {999'999, "1 MB"},
                 {8'400'000'000, "8.4 GB"},
                 {8'449'000'000, "8.4 GB"},
                 {9'960'000'000, "10 GB"},
                 {1'500'000, "1.5 MB"}};
    for (const auto &c : cases)
        EXPECT_EQ(approximateBytes(c.bytes).toStdString(), c.text) << c.bytes;
    EXPECT_EQ(estimateSentence(123456, 8'400'000'000),
              "About 8.4 GB in 123,456 files will be backed up");
    EXPECT_EQ(tooSmallWarning(64'000'000, 420'000'000),
              "This disk has 64 MB free; the first backup needs about 420 MB");
    EXPECT_TRUE(tooSmallWarning(500'000'000, 420'000'000).isEmpty());
    // A free size of -1 means it is not known, and then no warning is given.
    EXPECT_TRUE(tooSmallWarning(-1, 420'000'000).isEmpty());

    // Records each alert and returns a preset answer at once, so the decision can be tested
    // without a dialog.
    struct Answering final : Alert
    {
        int answer;
        std::vector<AlertSpec> shown;
        int runModal(const AlertSpec &notice) override
        {
            shown.push_back(notice);
            return answer;
        }
    } alert;
    alert.answer = Alert::AlternateButton;
    EXPECT_TRUE(confirmRoom(alert, 64'000'000, 420'000'000)); // "Use Anyway"
    ASSERT_EQ(alert.shown.size(), 1u);
    EXPECT_TRUE(alert.shown[0].informativeText.startsWith(
        "This disk has 64 MB free; the first backup needs about 420 MB"));
    alert.answer = Alert::DefaultButton;
    // The default button declines the disk; only the alternate one goes ahead despite the warning.
    EXPECT_FALSE(confirmRoom(alert, 64'000'000, 420'000'000));
    // The preset answer would still decline, so a true result here, with the count of alerts
    // unchanged, means nothing was asked.
    EXPECT_TRUE(confirmRoom(alert, 900'000'000, 420'000'000));
    EXPECT_EQ(alert.shown.size(), 2u); // no warning where there is room
    // A folder that does not exist yet still gets a free size, as is needed for a destination
    // still to be created.
    EXPECT_TRUE(freeBytesForFolder(QDir::tempPath() + "/not/yet/made").value_or(-1) > 0);
}

} // namespace

#ifdef BRINDLEWICK_STANDIN_TMUTIL
// What the Info pane reads of a destination, from the stand-in's own document.
TEST_F(StandInPane, DestinationRoomReadsTheStandInsDocument)
{
    // This test needs the prepared environment but not the pane. TearDown's own reset then finds
    // an empty pointer and does nothing.
    pane.reset();
    QProcess tool;
    tool.start(BRINDLEWICK_STANDIN_TMUTIL, {"setdestination", "-p", world.filePath("repo")});
    tool.write("a long test password\n");
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // The same process object can be started again because the first run has finished.
    tool.start(BRINDLEWICK_STANDIN_TMUTIL, {"destinationinfo", "-X"});
    ASSERT_TRUE(tool.waitForFinished(60000));
    const auto doc = parsePropertyListDictionary(tool.readAllStandardOutput());
    ASSERT_TRUE(doc);
    const QVariantList list = doc->value("Destinations").toList();
    ASSERT_EQ(list.size(), 1);
    const DestinationRoom room = destinationRoomFrom(list[0].toMap());
    EXPECT_EQ(room.where, world.filePath("repo"));
    EXPECT_GT(room.freeBytes, 0);
    // Before the first backup the document has no measured size; -1 marks it as unknown, as
    // distinct from a disk with zero bytes used.
    EXPECT_EQ(room.usedBytes, -1); // no backup has measured it yet
    EXPECT_FALSE(room.latestBackup.isValid());

    QVariantMap measured = list[0].toMap();
    measured["UsedBytes"] = qint64(420'000'000);
    measured["OldestBackupDate"] = QDateTime::fromSecsSinceEpoch(1735689600, Qt::UTC);
    measured["LatestBackupDate"] = QDateTime::fromSecsSinceEpoch(1797657601, Qt::UTC);
    const DestinationRoom later = destinationRoomFrom(measured);
    EXPECT_EQ(later.usedBytes, 420'000'000);
    EXPECT_EQ(later.oldestBackup.toSecsSinceEpoch(), 1735689600);
    EXPECT_EQ(later.latestBackup.toSecsSinceEpoch(), 1797657601);
}
#endif
