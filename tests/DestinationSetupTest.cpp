// Where the tool is the stand-in: the Info pane sets and removes the destination through the
// destination dialog, and the status menu browses the backups. Real widgets offscreen, a
// fixture tool that records what it was given.
#include "settings/DestinationSetup.h"
#include "app/HWAppDelegate.h"
#include "timemachine/ToolClient.h"
#include "scheduler/BackupScheduler.h"
#include "statusmenu/StatusMenu.h"
#include "backups/BackupBrowser.h"
#include "backups/BackupsWindow.h"
#include "settings/DestinationDialog.h"
#include "settings/PasswordEntryDialog.h"
#include "tests/support/EventWait.h"
#include "tests/support/FakeTmutil.h"
#include "tests/support/SettingsControls.h"
#include "tests/support/TestPlatform.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The macro comes from the build as a string literal, so the preprocessor joins it with the path
// part into one literal. The same path serves the tool client and the platform, so the panel's
// reads and the set-up's commands reach the same fixture.
QString setupTool()
{
    return QStringLiteral(BRINDLEWICK_FIXTURES_DIR "/tmutil-setup");
}

// The ID and the name return in later checks: "Backups" is what the volume name field must show,
// and the ID is the argument expected after removedestination and after setpassword's
// --destination. Change them here and those expectations must change too.
const QByteArray oneDestination = propertyListDocument(
    "<key>Destinations</key><array><dict><key>Kind</key><string>Local</string>"
    "<key>Name</key><string>Backups</string><key>ID</key><string>0B6F1C2E-1111</string>"
    "<key>MountPoint</key><string>/media/me/Disk/Backups</string>"
    "<key>LastDestination</key><integer>1</integer></dict></array>");
// None configured is an empty array under the key, not a missing key.
const QByteArray noDestination = propertyListDocument("<key>Destinations</key><array/>");

// Tests talk to the fixture tool through files in one directory: answer() writes what a verb shall
// print and how it shall exit, the tool runs as a real process, and recorded() reads back the
// arguments and input it got. What the panel reads about destinations and status is set on tmutil
// instead. Nothing links the two, so a test that sets or removes a destination must also change
// tmutil's list before the panel reads it again.
class StandInSetup : public testing::Test
{
protected:
    // Each test starts with no destination set. The list is emptied before the tool is declared
    // found and the settings window is built, so what the panel reads first is that empty state.
    // The directory name is read from the environment in the body, when the member tmutil already
    // exists.
    StandInSetup()
    {
        controller.toolClient->setToolPath(setupTool());
        tmutil.setDestinations(noDestination);
        controller.toolClient->setToolFound(true);
        controller.settingsWindow->ensureBuilt();
        controller.settingsWindow->startUpReached();
        controller.loadMainInterface();
        dir = QString::fromLocal8Bit(qgetenv("FAKE_TMUTIL_DIR"));
    }

    static Platform standIn(TestPlatform &test)
    {
        Platform p = test.platform();
        p.tmutilPath = setupTool();
        p.toolIsStandIn = true;
        return p;
    }

    // What the fixture answers for a verb.
    void answer(const QString &verb, const QByteArray &err, int exit, int tenthsToSleep = 0,
                const QByteArray &out = {})
    {
        // The error text, output and exit code are rewritten on each call, so an earlier answer
        // for the verb does not leak into the next one.
        write(verb + ".err", err);
        write(verb + ".out", out);
        write(verb + ".exit", QByteArray::number(exit));
        // The time is in tenths of a second: 3 is 0.3 s, 300 is 30 s. Zero writes nothing and
        // takes nothing away, so a .sleep file from an earlier call for the same verb stays.
        if (tenthsToSleep)
            write(verb + ".sleep", QByteArray::number(tenthsToSleep));
    }
    // A failed ASSERT returns from this function only, which is also why it has to return void;
    // the calling test goes on with the failure recorded.
    void write(const QString &name, const QByteArray &content)
    {
        QFile f(QDir(dir).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    // A file that is not there reads as empty. Tests use that both ways: empty means the verb has
    // not run, and waiting for it to be non-empty means waiting until the tool has really started.
    QByteArray recorded(const QString &name) const
    {
        QFile f(QDir(dir).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Looked up anew at each call. The lookup gives null where the set-up section was not made,
    // which is the case the plain-tool test checks.
    DestinationSetup *setup() { return controller.settingsWindow->findChild<DestinationSetup *>(); }

    // The dialog does not block: the click returns with it open, and the test goes on to fill it
    // in. The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
    DestinationDialog *openDialog()
    {
        setup()->chooseButton->click();
        DestinationDialog *d = setup()->dialog;
        EXPECT_NE(d, nullptr);
        return d;
    }
    // Finds a control by its object name, so those names are part of what the tests rely on. The
    // name is printed on a miss, since the caller will use the null pointer straight away. With
    // QWidget as the type it finds a control of whatever kind.
    template <typename W> static W *part(QWidget *d, const char *name)
    {
        auto *w = d->findChild<W *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // This also selects the folder choice. A test for a server address calls it with an empty
    // folder and must check RemoteChoice afterwards, or the call would switch back.
    static void fillFolder(QWidget *d, const QString &folder, const QString &password,
                           const QString &again)
    {
        part<QRadioButton>(d, "LocalChoice")->setChecked(true);
        part<QLineEdit>(d, "FolderField")->setText(folder);
        part<QLineEdit>(d, "PasswordField")->setText(password);
        part<QLineEdit>(d, "ConfirmField")->setText(again);
    }
    static QString message(QWidget *d) { return part<QLabel>(d, "MessageLabel")->text(); }

    // The order of these members matters. The controller is built from test and runs against
    // tmutil, so both come first; destruction goes the other way round, and the controller is gone
    // before what it uses.
    TestPlatform test;
    FakeTmutil tmutil;
    HWAppDelegate controller{standIn(test)};
    QString dir;
    // Removed with its content at the end of the test. Paths taken from it are only names until a
    // test or the tool creates them.
    QTemporaryDir scratch;
};

} // namespace

// Follows one successful run from the Apply click to the first backup: the dialog is busy while
// the tool runs, closes when it has ended, the panel shows the new volume, and only then is the
// alert waited for.
TEST_F(StandInSetup, ASetDestinationRefreshesThePanelAndOffersTheFirstBackup)
{
    ASSERT_TRUE(setup()->chooseButton);
    EXPECT_TRUE(setup()->removeButton->isHidden());
    DestinationDialog *d = openDialog();
    // Blanks, both kinds of quotes and a non-ASCII letter in one name. It must reach the tool as
    // one argument, unchanged, which a detour through a shell command line would spoil.
    const QString folder = scratch.filePath(QStringLiteral("Sicherung \"für\" 'mich'"));
    fillFolder(d, folder, QStringLiteral("pass word"), QStringLiteral("pass word"));
    // The 0.3 s delay keeps the tool running long enough for the busy state to be looked at below.
    answer(QStringLiteral("setdestination"), {}, 0, 3);
    // The new list has to be in place before Apply, because the panel reads it when the run has
    // ended.
    tmutil.setDestinations(oneDestination);
    // Answers are queued ahead: the alert comes up while waitUntil runs the event loop, when the
    // test has no chance to answer it.
    test.alert.answerNext(Alert::DefaultButton);

    part<QPushButton>(d, "ApplyButton")->click();
    // Looked at without waiting, so the dialog must enter its busy state inside the click itself.
    EXPECT_TRUE(d->isRunning());
    EXPECT_FALSE(part<QLineEdit>(d, "PasswordField")->isEnabled());
    EXPECT_FALSE(part<QProgressBar>(d, "BusyIndicator")->isHidden());
    ASSERT_TRUE(waitUntil([&] { return !setup()->dialog; }));

    // The fixture records one argument per line. The password is absent here and shows up in the
    // recorded standard input, ended by a line break.
    EXPECT_EQ(recorded("setdestination.args"), "setdestination\n-p\n" + folder.toUtf8() + "\n");
    EXPECT_EQ(recorded("setdestination.stdin"), "pass word\n");
    EXPECT_EQ(settingsControl<QLineEdit>(*controller.settingsWindow, "InfoVolumeName")->text(),
              QStringLiteral("Backups"));
    EXPECT_FALSE(setup()->removeButton->isHidden());
    ASSERT_TRUE(waitUntil([&] { return !test.alert.shown.empty(); }));
    EXPECT_EQ(test.alert.shown[0].defaultButton, QStringLiteral("Back Up Now"));
    EXPECT_TRUE(waitUntil([&] { return tmutil.calls().contains(QStringLiteral("startbackup")); }));
}

// The first backup is offered for a new repository, or one that holds none of this computer's
// backups; reconnecting to backups only says that they go on.
TEST_F(StandInSetup, TheFirstBackupIsOfferedOnlyWhereThereAreNoBackupsYet)
{
    struct Case
    {
        const char *name;
        QByteArray said;    // setdestination's standard output
        QByteArray backups; // listbackups' output
        bool noteShown, offered;
        QString kept; // where the note says the password is kept
    };
    // The cases separate two decisions. The note about the password goes with a "Created" line in
    // the tool's output, and its wording with where the password was kept. The offer goes with
    // listbackups alone: a repository that was opened but lists nothing is offered a first backup,
    // one that lists two is not.
    const Case cases[] = {
        {"made anew",
         "The password is kept in the desktop's Secret Service.\nCreated the restic repository "
         "1a2b3c4d.\nDestination set.\n",
         {},
         true,
         true,
         QStringLiteral("this computer's keyring")},
        {"made anew, no keyring",
         "No Secret Service answered; the password is kept in /home/me/.config/p (mode "
         "0600).\nCreated the restic repository 1a2b3c4d.\n",
         {},
         true,
         true,
         QStringLiteral("in a file only you can read")},
        {"opened, empty", "Opened the restic repository 1a2b3c4d.\n", {}, false, true, {}},
        {"opened, holds backups",
         "Opened the restic repository 1a2b3c4d.\n",
         "2026-12-01-101500  1a2b3c4d\n2026-12-02-101500  5e6f7a8b\n",
         false,
         false,
         {}},
    };
    tmutil.setDestinations(oneDestination);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, since the checks below read the first alert shown.
        test.alert.shown.clear();
        tmutil.setAnswer({QStringLiteral("listbackups")}, c.backups);
        DestinationDialog *d = openDialog();
        fillFolder(d, scratch.filePath(QStringLiteral("b")), QStringLiteral("pw"),
                   QStringLiteral("pw"));
        answer(QStringLiteral("setdestination"), {}, 0, 0, c.said);
        // The alternate button declines the offer, so that none of the four cases may start a
        // backup; the check after the loop depends on it.
        test.alert.answerNext(Alert::AlternateButton);
        part<QPushButton>(d, "ApplyButton")->click();
        // With a note to show, the dialog stays open after the tool has succeeded, and the alert
        // is held back until the note is dismissed. Without one it closes by itself.
        if (c.noteShown) {
            auto *note = part<QWidget>(d, "PasswordNote");
            ASSERT_TRUE(waitUntil([&] { return note->isVisible(); }));
            EXPECT_TRUE(d->isVisible());
            const QString text = part<QLabel>(d, "PasswordNoteText")->text();
            EXPECT_TRUE(text.contains(QStringLiteral("cannot be read"))) << text.toStdString();
            EXPECT_TRUE(text.contains(c.kept)) << text.toStdString();
            EXPECT_TRUE(test.alert.shown.empty());
            part<QPushButton>(d, "CopyPasswordButton")->click();
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("pw"));
            d->reject(); // Escape: the destination is set all the same
        }
        ASSERT_TRUE(waitUntil([&] { return !setup()->dialog; }));
        ASSERT_TRUE(waitUntil([&] { return !test.alert.shown.empty(); }));
        const AlertSpec &said = test.alert.shown[0];
        // Comparing the two truth values checks both directions: the button must be there when the
        // backup is offered and must be missing when it is not.
        EXPECT_EQ(said.defaultButton == QStringLiteral("Back Up Now"), c.offered);
        EXPECT_EQ(said.informativeText.contains(QStringLiteral("Make the first backup now?")),
                  c.offered)
            << said.informativeText.toStdString();
        if (!c.offered) {
            EXPECT_TRUE(said.informativeText.contains(QStringLiteral("already holds backups")));
        }
    }
    EXPECT_FALSE(tmutil.calls().contains(QStringLiteral("startbackup")));
}

// The size check sits between Apply and the tool. The same input is applied twice, first turned
// back at the warning and then let through, and the recorded arguments show which of the two
// reached the tool.
TEST_F(StandInSetup, AFolderOnADiskSmallerThanTheEstimateIsStoredOnlyOnceTheUserGoesOn)
{
    // The first backup would need more than any disk has: counted while the dialog is open.
    tmutil.setAnswer({"estimate", "-X", "--sizes", "--progress"},
                     propertyListDocument("<key>Files</key><integer>12</integer>"
                                          "<key>Bytes</key><integer>900000000000000000</integer>"));
    DestinationDialog *d = openDialog();
    // The estimate arrives in the background. Apply has to wait for it here, as there is no figure
    // to hold against the disk's free space before. The 900000000000000000 bytes still fit a
    // signed 64-bit number, whose limit is about 9.2 times 10 to the 18th.
    ASSERT_TRUE(waitUntil([&] { return setup()->firstBackupBytes() > 0; }));
    const QString folder = scratch.filePath(QStringLiteral("Backups"));
    fillFolder(d, folder, QStringLiteral("pw"), QStringLiteral("pw"));
    answer(QStringLiteral("setdestination"), {}, 0);

    // "Choose Another" keeps the dialog open and runs nothing.
    test.alert.answerNext(Alert::DefaultButton);
    part<QPushButton>(d, "ApplyButton")->click();
    // No wait is needed: the warning is shown and answered within the click, before a process is
    // started.
    ASSERT_EQ(test.alert.shown.size(), 1u);
    EXPECT_EQ(test.alert.shown.back().message, QStringLiteral("The destination may be too small"));
    EXPECT_TRUE(test.alert.shown.back().informativeText.startsWith("This disk has "));
    EXPECT_FALSE(d->isRunning());
    EXPECT_TRUE(recorded("setdestination.args").isEmpty());

    // "Use Anyway" stores it.
    test.alert.answerNext(Alert::AlternateButton);
    // Two alerts follow one click, and the answers are used in the order they were queued: the
    // first is for the size warning, this one for the offer after the run.
    test.alert.answerNext(Alert::AlternateButton); // later, no first backup
    part<QPushButton>(d, "ApplyButton")->click();
    ASSERT_TRUE(waitUntil([&] { return !setup()->dialog; }));
    EXPECT_EQ(recorded("setdestination.args"), "setdestination\n-p\n" + folder.toUtf8() + "\n");
}

// One dialog goes through all five failures in turn, which also shows that each leaves it ready
// for the next Apply.
TEST_F(StandInSetup, TheToolsLineIsShownAndNothingElseHappensOnFailure)
{
    // Each pair is the tool's line and its exit code. Code 10 is the one that sends the focus to
    // the password; 11 to 14 send it to the folder.
    const std::vector<std::pair<QByteArray, int>> failures = {
        {"The password does not open the repository at /media/me/Disk/Backups; nothing was "
         "changed.",
         10},
        {"rest:http://nas:8000/x is not reachable; nothing was changed.", 11},
        {"The folder /media/me/Disk/Photos is not empty and holds no restic repository.", 12},
        {"Permission denied at /media/me/Disk/Backups; nothing was changed.", 13},
        {"The folder /media/me/Gone does not exist. Mount its disk, or create the folder "
         "first.",
         14},
    };
    DestinationDialog *d = openDialog();
    fillFolder(d, scratch.filePath(QStringLiteral("b")), QStringLiteral("pw"),
               QStringLiteral("pw"));
    for (const auto &[line, code] : failures) {
        SCOPED_TRACE(line.toStdString());
        // Forgets the calls made so far, so that the check for destinationinfo below speaks of
        // this failure only: a failed run must not make the panel read the destination again.
        tmutil.clearCalls();
        answer(QStringLiteral("setdestination"), "tmutil: " + line + "\n", code);
        part<QPushButton>(d, "ApplyButton")->click();
        ASSERT_TRUE(waitUntil([&] { return !d->isRunning(); }));
        // The dialog shows the line without the "tmutil: " in front and without the line break at
        // the end.
        EXPECT_EQ(message(d), QString::fromUtf8(line));
        // The field at fault has the focus: the password for a wrong one, else the place.
        EXPECT_EQ(d->focusWidget(), part<QWidget>(d, code == 10 ? "PasswordField" : "FolderField"));
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(part<QPushButton>(d, "ApplyButton")->isEnabled());
        EXPECT_FALSE(tmutil.calls().contains(QStringLiteral("destinationinfo -X")));
    }
    // Failures are told in the dialog alone. Neither an alert nor a volume name in the panel may
    // have appeared in any of the rounds.
    EXPECT_TRUE(test.alert.shown.empty());
    EXPECT_TRUE(
        settingsControl<QLineEdit>(*controller.settingsWindow, "InfoVolumeName")->text().isEmpty());
}

// The address is split at its last "@". The user stays in it, and the server's password
// "se%40cret/#x" is taken out and percent-decoded to "se@cret/#x". The "/" and "#" inside the
// password must not end the host part early.
TEST_F(StandInSetup, AServerPasswordInTheAddressGoesOnStandardInputNotTheCommandLine)
{
    DestinationDialog *d = openDialog();
    fillFolder(d, QString(), QStringLiteral("repo pw"), QStringLiteral("repo pw"));
    // Has to come after fillFolder, which selects the folder choice.
    part<QRadioButton>(d, "RemoteChoice")->setChecked(true);
    part<QLineEdit>(d, "AddressField")
        ->setText(QStringLiteral("rest:https://carol:se%40cret/#x@nas.local:8000/carol/"));
    answer(QStringLiteral("setdestination"), {}, 0, 3);
    tmutil.setDestinations(oneDestination);
    test.alert.answerNext(Alert::DefaultButton);
    part<QPushButton>(d, "ApplyButton")->click();
    ASSERT_TRUE(waitUntil([&] { return !setup()->dialog; }));

    // The -s goes with the second password on standard input. The order of the two lines matters:
    // the repository's password first, the server's second.
    EXPECT_EQ(recorded("setdestination.args"),
              "setdestination\n-p\n-s\nrest:https://carol@nas.local:8000/carol/\n");
    EXPECT_EQ(recorded("setdestination.stdin"), "repo pw\nse@cret/#x\n");
}

TEST_F(StandInSetup, InputTheToolWouldMisreadIsRefusedBeforeItRuns)
{
    // The last field is a piece of the message expected, enough to tell which rule refused the
    // input without fixing its whole wording.
    struct Case
    {
        bool remote;
        QString where, password, again, says;
    };
    const QString folder = scratch.filePath(QStringLiteral("b"));
    // A blank at either end of the password is refused although both entries agree. "-rf" would
    // look like an option to the tool, and a line break would split the address in two.
    const std::vector<Case> cases = {
        {false, folder, QStringLiteral(" pw"), QStringLiteral(" pw"), QStringLiteral("blank")},
        {false, folder, QStringLiteral("pw "), QStringLiteral("pw "), QStringLiteral("blank")},
        {false, folder, QStringLiteral("pw"), QStringLiteral("wp"), QStringLiteral("differ")},
        {false, folder, QString(), QString(), QStringLiteral("password")},
        {false, QStringLiteral("relative/path"), QStringLiteral("pw"), QStringLiteral("pw"),
         QStringLiteral("full path")},
        {true, QStringLiteral("-rf"), QStringLiteral("pw"), QStringLiteral("pw"),
         QStringLiteral("dash")},
        {true, QStringLiteral("sftp:me@nas:/x\nrm"), QStringLiteral("pw"), QStringLiteral("pw"),
         QStringLiteral("line break")},
        // Read by restic as host 127.0.0.1, by a password-with-'/' reading as host x.
        {true, QStringLiteral("rest:http://127.0.0.1:47080/u:p@x"), QStringLiteral("pw"),
         QStringLiteral("pw"), QStringLiteral("two ways")},
    };
    DestinationDialog *d = openDialog();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where.toStdString() + " / " + c.password.toStdString());
        fillFolder(d, c.remote ? QString() : c.where, c.password, c.again);
        part<QRadioButton>(d, c.remote ? "RemoteChoice" : "LocalChoice")->setChecked(true);
        // The address is emptied for a folder case, so nothing typed in an earlier round can cause
        // the refusal.
        part<QLineEdit>(d, "AddressField")->setText(c.remote ? c.where : QString());
        part<QPushButton>(d, "ApplyButton")->click();
        // Refusal happens within the click, so there is nothing to wait for. The missing arguments
        // file after the loop confirms that no round started the tool.
        EXPECT_FALSE(d->isRunning());
        EXPECT_TRUE(message(d).contains(c.says)) << message(d).toStdString();
    }
    EXPECT_TRUE(recorded("setdestination.args").isEmpty());
}

// For a folder that already holds a repository a typing mistake cannot lock anyone out, as the
// tool checks the password against it. One entry is enough, and the second field is switched off.
TEST_F(StandInSetup, AnExistingRepositoryAsksForItsPasswordOnce)
{
    // A keys folder and a config file, even an empty one, are enough for the dialog to take the
    // folder for a repository. Both must exist before the folder is typed in.
    QDir(scratch.path()).mkpath(QStringLiteral("repo/keys"));
    QFile config(scratch.filePath(QStringLiteral("repo/config")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.close();
    DestinationDialog *d = openDialog();
    fillFolder(d, scratch.filePath(QStringLiteral("repo")), QStringLiteral("pw"), QString());
    EXPECT_FALSE(part<QLineEdit>(d, "ConfirmField")->isEnabled());
    // The second entry is empty here, which would be a mismatch for a new repository. No problem
    // may be reported.
    EXPECT_TRUE(d->inputProblem().isEmpty()) << d->inputProblem().toStdString();
    part<QCheckBox>(d, "ShowPassword")->setChecked(true);
    EXPECT_EQ(part<QLineEdit>(d, "PasswordField")->echoMode(), QLineEdit::Normal);
}

// The dialog cannot look into a server as it can into a folder, so it asks the tool. With the
// second entry empty it runs with --existing, which is to open and not create; exit code 15 then
// makes it ask for the password again. Once both entries agree, the second run goes without that
// option.
TEST_F(StandInSetup, AServerAddressAsksTwiceOnlyWhenItHoldsNoRepositoryYet)
{
    DestinationDialog *d = openDialog();
    const QString address = QStringLiteral("sftp:me@nas.local:/srv/Sicherung für mich");
    part<QRadioButton>(d, "RemoteChoice")->setChecked(true);
    part<QLineEdit>(d, "AddressField")->setText(address);
    part<QLineEdit>(d, "PasswordField")->setText(QStringLiteral("pw"));
    // The fixture prints nothing with code 15, so the request to type the password again is the
    // dialog's own text.
    answer(QStringLiteral("setdestination"), {}, 15);
    part<QPushButton>(d, "ApplyButton")->click();
    ASSERT_TRUE(waitUntil([&] { return !d->isRunning(); }));
    EXPECT_EQ(recorded("setdestination.args"),
              "setdestination\n-p\n--existing\n" + address.toUtf8() + "\n");
    EXPECT_TRUE(message(d).contains(QStringLiteral("Type the password again")))
        << message(d).toStdString();

    part<QLineEdit>(d, "ConfirmField")->setText(QStringLiteral("pw"));
    answer(QStringLiteral("setdestination"), {}, 0);
    test.alert.answerNext(Alert::AlternateButton);
    part<QPushButton>(d, "ApplyButton")->click();
    ASSERT_TRUE(waitUntil([&] { return !setup()->dialog; }));
    EXPECT_EQ(recorded("setdestination.args"), "setdestination\n-p\n" + address.toUtf8() + "\n");
    EXPECT_FALSE(tmutil.calls().contains(QStringLiteral("startbackup")));
}

// Cancel has two meanings, depending on the state. While the tool runs it ends the run and keeps
// the dialog; when nothing runs it closes the dialog.
TEST_F(StandInSetup, CancelEndsASlowRunAndChangesNothing)
{
    DestinationDialog *d = openDialog();
    fillFolder(d, scratch.filePath(QStringLiteral("b")), QStringLiteral("pw"),
               QStringLiteral("pw"));
    answer(QStringLiteral("setdestination"), {}, 0, 300); // 30 s: a server that does not answer
    part<QPushButton>(d, "ApplyButton")->click();
    // Waits until the tool has recorded its arguments, so that Cancel meets a process that is
    // really running and not one still being started.
    ASSERT_TRUE(waitUntil([&] { return !recorded("setdestination.args").isEmpty(); }));
    QElapsedTimer clock;
    clock.start();
    part<QPushButton>(d, "CancelButton")->click();
    // The limit of 8 s lies well below the tool's 30 s. If the run is over by then, it was Cancel
    // that ended it and not the tool finishing by itself.
    ASSERT_TRUE(waitUntil([&] { return !d->isRunning(); }, std::chrono::seconds(8)));
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_TRUE(message(d).contains(QStringLiteral("Cancelled"))) << message(d).toStdString();
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(test.alert.shown.empty());
    part<QPushButton>(d, "CancelButton")->click();
    EXPECT_TRUE(waitUntil([&] { return !setup()->dialog; }));
}

TEST_F(StandInSetup, RemoveAsksFirstThenRemovesTheShownDestination)
{
    tmutil.setDestinations(oneDestination);
    // The constructor left the panel with no destination; it has to read the new list before the
    // Remove button shows.
    controller.settingsWindow->refreshInfo();
    QPushButton *remove = setup()->removeButton;
    ASSERT_FALSE(remove->isHidden());

    // Enter, Escape and the close button all keep it: Cancel is the default, Remove is apart.
    test.alert.answerNext(Alert::DefaultButton);
    remove->click();
    ASSERT_EQ(test.alert.shown.size(), 1u);
    const AlertSpec &asked = test.alert.shown[0];
    EXPECT_EQ(asked.defaultButton, QStringLiteral("Cancel"));
    EXPECT_TRUE(asked.alternateButton.isEmpty());
    EXPECT_EQ(asked.otherButton, QStringLiteral("Remove"));
    EXPECT_TRUE(asked.informativeText.contains(QStringLiteral("forgets the repository's password")))
        << asked.informativeText.toStdString();
    EXPECT_TRUE(asked.informativeText.contains(QStringLiteral("stay where they are")));
    EXPECT_TRUE(recorded("removedestination.args").isEmpty());

    // Changed before the click, because the button is hidden by what the panel reads after the
    // tool has run.
    tmutil.setDestinations(noDestination);
    test.alert.answerNext(Alert::OtherButton);
    remove->click();
    ASSERT_TRUE(waitUntil([&] { return remove->isHidden(); }));
    EXPECT_EQ(recorded("removedestination.args"), "removedestination\n0B6F1C2E-1111\n");
    EXPECT_TRUE(
        settingsControl<QLineEdit>(*controller.settingsWindow, "InfoVolumeName")->text().isEmpty());
}

// After "Remove Destination" nothing of the old destination stays: not its failure line, not
// its copy figures, and no next backup is promised while none is configured.
TEST_F(StandInSetup, RemovingTheDestinationForgetsWhatWasAboutIt)
{
    tmutil.setDestinations(oneDestination);
    // A failure from ten minutes before the test clock's time. It carries the ID of the
    // destination about to be removed, which ties it to that one.
    tmutil.setStatus(propertyListDocument(
        "<key>Running</key><integer>0</integer><key>LastResult</key><dict><key>Date</key><date>" +
        test.clock.now().addSecs(-600).toUTC().toString(Qt::ISODate).toUtf8() +
        "</date><key>ExitStatus</key><integer>1</integer><key>Message</key><string>Disk "
        "gone.</string><key>DestinationID</key><string>0B6F1C2E-1111</string></dict>"));
    // Two figures about the last copy and one about the computer's own files. Removal must set the
    // first two back to 0 and leave the 100 alone.
    test.defaults->setInteger(42, PreferenceKey::FilesLastBackup);
    test.defaults->setInteger(4200, PreferenceKey::BytesLastBackup);
    test.defaults->setInteger(100, PreferenceKey::FilesTotal);
    controller.backupScheduler->updatePlan();
    controller.settingsWindow->refreshInfo();
    controller.updateStatus();
    QAction *healthLine = &controller.statusMenu->healthLineItem();
    // The next-backup line is taken by its position among the status lines. The three assertions
    // below make sure that it is the right line and that both lines are visible at first, without
    // which their absence later would prove nothing.
    QAction *nextLine = controller.statusMenu->statusLines()[2];
    ASSERT_TRUE(healthLine->isVisible());
    ASSERT_TRUE(nextLine->isVisible());
    ASSERT_TRUE(nextLine->text().startsWith("Next Backup"));

    tmutil.setDestinations(noDestination);
    test.alert.answerNext(Alert::OtherButton);
    QPushButton *remove = setup()->removeButton;
    remove->click();
    ASSERT_TRUE(waitUntil([&] { return remove->isHidden(); }));
    EXPECT_FALSE(healthLine->isVisible()) << healthLine->text().toStdString();
    // The line may stay if it says something else; only a visible promise of a next backup is
    // wrong.
    EXPECT_FALSE(nextLine->isVisible() &&
                 nextLine->text().startsWith("Next Backup"));
    EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::FilesLastBackup), 0);
    EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::BytesLastBackup), 0);
    EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::FilesTotal), 100);
    EXPECT_EQ(settingsControl<QLineEdit>(*controller.settingsWindow, "InfoLastFiles")->text(), "0");
}

// What the backups window's status line says.
QString windowStatus(QWidget *window)
{
    for (auto *label : window->findChildren<QLabel *>())
        if (label->accessibleName() == QStringLiteral("Status"))
            return label->text();
    return QStringLiteral("<no status line>");
}

// Qt lists hidden top-level windows too, so a closed but still existing window is counted. That is
// what lets the caller prove that a second one is not made.
QList<BackupsWindow *> backupsWindows()
{
    QList<BackupsWindow *> found;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<BackupsWindow *>(widget))
            found.append(window);
    return found;
}

// "Browse Backups..." opens the one backups window, which says why the backups cannot be
// shown; the program's end stops what the window's browse mounted.
TEST_F(StandInSetup, BrowseBackupsOpensTheBackupsWindowWhichSaysWhyNot)
{
    QAction *item = nullptr;
    for (QAction *a : controller.statusMenu->menu().actions())
        if (a->text() == QStringLiteral("Browse Backups..."))
            item = a;
    ASSERT_NE(item, nullptr);

    const QByteArray line = "FUSE is not available here: fusermount3 is not installed (Debian "
                            "package: fuse3).";
    answer(QStringLiteral("browse"), "tmutil: " + line + "\n", 1);
    tmutil.setAnswer({"backupinfo", "-X"}, propertyListDocument("<key>Backups</key><array/>"));
    tmutil.setDestinations(oneDestination); // without one, an alert offers to choose one
    // The second round triggers the command on a window that was closed. The count must still be
    // 1, and the window must show the reason again.
    for (int time = 0; time < 2; ++time) {
        item->trigger();
        ASSERT_EQ(backupsWindows().size(), 1);
        BackupsWindow *window = backupsWindows().first();
        EXPECT_TRUE(window->isVisible());
        ASSERT_TRUE(waitUntil([&] { return windowStatus(window) == QString::fromUtf8(line); }))
            << windowStatus(window).toStdString();
        window->close(); // hides it, for the next command to show again
    }
    // The reason is told in the window only: nothing is opened outside the program as a
    // substitute, and no alert repeats it.
    EXPECT_TRUE(test.workspace.openedUrls.isEmpty());
    EXPECT_TRUE(test.workspace.launchedApplications.isEmpty());
    EXPECT_TRUE(test.alert.shown.empty());

    // Destroying the browser takes its window along at once, while browse-stop is a process of its
    // own and may record its arguments a little later, hence the wait.
    controller.backupBrowser.reset();
    EXPECT_TRUE(backupsWindows().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return !recorded("browse-stop.args").isEmpty(); }));
}

// A tool that cannot be started, found out later (no such file) or inside the start itself (no
// program at all), is reported once and leaves the menu and the panel usable.
TEST_F(StandInSetup, BrowseAndRemoveSayWhenTheToolCannotStart)
{
    tmutil.setDestinations(oneDestination);
    for (const QString &tool : {scratch.filePath(QStringLiteral("no-such-tmutil")), QString()}) {
        SCOPED_TRACE(tool.toStdString());
        Platform platform = standIn(test);
        platform.tmutilPath = tool;
        HWAppDelegate app{platform};
        // The panel reads the destination through a tool that runs; the set-up's own is missing.
        app.toolClient->setToolPath(setupTool());
        app.toolClient->setToolFound(true);
        app.settingsWindow->ensureBuilt();
        // Without a destination read into the panel there would be nothing for the Remove button
        // to remove.
        app.settingsWindow->refreshInfo();
        QPushButton *remove = settingsControl(*app.settingsWindow, "RemoveDestinationButton");
        ASSERT_NE(remove, nullptr);
        test.alert.shown.clear();

        BackupBrowser browser(platform);
        // Browsing reports its failure in the window's status line and adds no alert, so the two
        // alerts counted below both belong to the removal.
        browser.browse();
        ASSERT_TRUE(browser.window());
        EXPECT_TRUE(waitUntil([&] {
            return windowStatus(browser.window()) ==
                   QStringLiteral("The backup tool could not be started.");
        })) << windowStatus(browser.window()).toStdString();

        test.alert.answerNext(Alert::OtherButton);   // remove
        test.alert.answerNext(Alert::DefaultButton); // the failure
        remove->click();
        ASSERT_TRUE(waitUntil([&] { return test.alert.shown.size() == 2; }));
        EXPECT_EQ(test.alert.shown[1].message,
                  QStringLiteral("The destination could not be removed"));
        // The button must be usable again after the failure, for another try.
        EXPECT_TRUE(remove->isEnabled());
    }
}

// A tool that fails without a word says how it ended; one killed by a signal is not reported
// as an exit code.
TEST_F(StandInSetup, AToolThatFailsSilentlySaysHowItEnded)
{
    tmutil.setDestinations(oneDestination);
    controller.settingsWindow->refreshInfo();
    QPushButton *remove = setup()->removeButton;
    // The same dialog serves both rounds, as a failed run leaves it open with its input.
    DestinationDialog *d = openDialog();
    fillFolder(d, scratch.filePath(QStringLiteral("b")), QStringLiteral("pw"),
               QStringLiteral("pw"));
    struct Case
    {
        const char *signal; // empty: exits with code 3
        QString ended;
    };
    const Case cases[] = {{"", QStringLiteral("ended with code 3")},
                          {"KILL", QStringLiteral("was stopped by signal 9")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.signal);
        test.alert.shown.clear();
        for (const QString &verb :
             {QStringLiteral("setdestination"), QStringLiteral("removedestination"),
              QStringLiteral("browse")}) {
            // The exit code is 3 in both rounds. In the second the signal ends the tool, and the
            // texts must name signal 9, which is KILL, and not the 3.
            answer(verb, {}, 3);
            write(verb + QStringLiteral(".signal"), c.signal);
            // A round without a signal takes the file away again, so the fixture finds none rather
            // than an empty one.
            if (!*c.signal)
                QFile::remove(QDir(dir).filePath(verb + QStringLiteral(".signal")));
        }

        part<QPushButton>(d, "ApplyButton")->click();
        ASSERT_TRUE(waitUntil([&] { return !d->isRunning(); }));
        // The phrase in the middle is the same in the dialog and in the removal's alert; only the
        // sentence around it differs.
        EXPECT_EQ(message(d),
                  QStringLiteral("The destination could not be set (the tool %1).").arg(c.ended));

        test.alert.answerNext(Alert::OtherButton);   // remove
        test.alert.answerNext(Alert::DefaultButton); // the failure
        remove->click();
        ASSERT_TRUE(waitUntil([&] { return test.alert.shown.size() == 2; }));
        EXPECT_EQ(test.alert.shown[1].informativeText, QStringLiteral("The tool %1.").arg(c.ended));
        EXPECT_TRUE(remove->isEnabled());

        // The list of backups gets a valid, empty answer, so browse is the command that fails
        // here. The window's text is a general one and does not say how the tool ended.
        tmutil.setAnswer({"backupinfo", "-X"}, propertyListDocument("<key>Backups</key><array/>"));
        BackupBrowser browser(controller.platform);
        browser.browse();
        EXPECT_TRUE(waitUntil([&] {
            return windowStatus(browser.window()) == QStringLiteral("The backup tool failed.");
        })) << windowStatus(browser.window()).toStdString();
    }
}

// "Enter Password..." shows only while the last backup failed for the password, also reached
// by the slot a notification's action calls; the password goes on standard input only.
TEST_F(StandInSetup, EnterPasswordIsOfferedForAWrongPasswordOnlyAndPassesItOnStandardInput)
{
    // Builds a failed last result from one minute before the test clock's time. For an empty
    // reason the Reason key is left out altogether, to stand for a failure that gives none.
    const auto lastResult = [&](const QByteArray &reason) {
        return propertyListDocument(
            "<key>Running</key><integer>0</integer><key>LastResult</key><dict><key>Date</key>"
            "<date>" +
            test.clock.now().addSecs(-60).toUTC().toString(Qt::ISODate).toUtf8() +
            "</date><key>ExitStatus</key><integer>1</integer><key>Message</key><string>No."
            "</string>" +
            (reason.isEmpty() ? QByteArray() : "<key>Reason</key><string>" + reason + "</string>") +
            "<key>DestinationID</key><string>0B6F1C2E-1111</string></dict>");
    };
    tmutil.setDestinations(oneDestination);
    QPushButton *button = setup()->passwordButton;
    ASSERT_NE(button, nullptr);
    // The wrong password comes first and last: the button has to go away for other failures and
    // come back, and the last round leaves it shown for the steps below.
    for (const auto &[reason, shown] : std::vector<std::pair<QByteArray, bool>>{
             {"WrongPassword", true}, {"DiskFull", false}, {"", false}, {"WrongPassword", true}}) {
        SCOPED_TRACE(reason.toStdString());
        tmutil.setStatus(lastResult(reason));
        controller.settingsWindow->refreshInfo();
        EXPECT_EQ(!button->isHidden(), shown);
    }

    setup()->enterPassword();
    PasswordEntryDialog *d = setup()->passwordDialog;
    ASSERT_NE(d, nullptr);
    part<QLineEdit>(d, "PasswordField")->setText(QStringLiteral("new pw"));
    // A missing repository is no proof that the password is wrong. The dialog stays open with the
    // tool's line, and no backup is started.
    answer(QStringLiteral("setpassword"),
           "tmutil: The repository at /media/me/Disk/Backups is missing (is its disk mounted?); "
           "nothing was changed.\n",
           11);
    part<QPushButton>(d, "ApplyButton")->click();
    ASSERT_TRUE(waitUntil([&] { return !d->isRunning(); }));
    EXPECT_TRUE(message(d).contains(QStringLiteral("is its disk mounted")))
        << message(d).toStdString();
    EXPECT_FALSE(tmutil.calls().contains(QStringLiteral("startbackup")));

    answer(QStringLiteral("setpassword"), {}, 0);
    // Nothing is typed again: the password must have survived the failed run in its field, since
    // "new pw" is expected on standard input below.
    part<QPushButton>(d, "ApplyButton")->click();
    ASSERT_TRUE(waitUntil([&] { return !setup()->passwordDialog; }));
    EXPECT_EQ(recorded("setpassword.args"), "setpassword\n--destination\n0B6F1C2E-1111\n");
    EXPECT_EQ(recorded("setpassword.stdin"), "new pw\n");
    // The test has not changed the status set above, which still names the wrong password. It is
    // the successful run that hides the button and starts the backup.
    EXPECT_TRUE(button->isHidden());
    EXPECT_TRUE(tmutil.calls().contains(QStringLiteral("startbackup")));
}

TEST(AppleTool, NeitherSetUpButtonsNorBrowsing)
{
    TestPlatform test;
    FakeTmutil tmutil;
    tmutil.setDestinations(noDestination);
    HWAppDelegate controller{test.platform()};
    controller.settingsWindow->ensureBuilt();
    controller.loadMainInterface();
    EXPECT_EQ(controller.settingsWindow->findChild<DestinationSetup *>(), nullptr);
    EXPECT_EQ(controller.settingsWindow->widget()->findChild<QPushButton *>(
                  QStringLiteral("ChooseDestinationButton")),
              nullptr);
    QStringList titles;
    for (QAction *a : controller.statusMenu->menu().actions())
        titles << a->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("Open Time Machine")));
    EXPECT_FALSE(titles.contains(QStringLiteral("Browse Backups...")));
}

// A tool that cannot be started leaves the dialog as it was, saying why, whether Qt finds that
// out later (no such file) or at once, inside the start itself (no program at all; likewise
// when the machine can make no more processes or pipes).
TEST(DestinationDialogRun, AToolThatCannotStartIsShownAndTheDialogStaysUsable)
{
    QTemporaryDir scratch;
    const QString folder = scratch.filePath(QStringLiteral("b"));
    for (const QString &tool : {scratch.filePath(QStringLiteral("no-such-tmutil")), QString()}) {
        SCOPED_TRACE(tool.toStdString());
        // The dialog is used alone, without settings window or controller, and gets the tool's
        // path directly. No choice is clicked, so the folder must be the one selected at the
        // start.
        DestinationDialog d(tool);
        d.findChild<QLineEdit *>(QStringLiteral("FolderField"))->setText(folder);
        d.findChild<QLineEdit *>(QStringLiteral("PasswordField"))->setText(QStringLiteral("pw"));
        d.findChild<QLineEdit *>(QStringLiteral("ConfirmField"))->setText(QStringLiteral("pw"));
        auto *apply = d.findChild<QPushButton *>(QStringLiteral("ApplyButton"));
        apply->click();
        auto *label = d.findChild<QLabel *>(QStringLiteral("MessageLabel"));
        // The wait covers both ways of failing: a message set inside the click passes at the first
        // look, one that arrives through the event loop a little later.
        EXPECT_TRUE(waitUntil([&] {
            return label->text().contains(QLatin1String("could not be run"));
        })) << label->text().toStdString();
        EXPECT_FALSE(d.isRunning());
        EXPECT_TRUE(apply->isEnabled());
        EXPECT_TRUE(d.findChild<QLineEdit *>(QStringLiteral("FolderField"))->isEnabled());
    }
}
