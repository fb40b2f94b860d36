// The user's language: the translation sources are complete, the compiled translations load
// from the locale, and under a pseudo-translation (every translated text between ⟦ and ⟧) the
// dialogs, alerts and notifications show no text that bypassed the translation system.
#include "platform/Translations.h"
#include "app/FirstRun.h"
#include "app/HWAppDelegate.h"
#include "health/BackupHealth.h"
#include "health/MadeRoomText.h"
#include "platform/Formatters.h"
#include "platform/Preferences.h"
#include "settings/DestinationDialog.h"
#include "settings/FilesPane.h"
#include "settings/FilesTexts.h"
#include "settings/KeepingTexts.h"
#include "settings/PasswordEntryDialog.h"
#include "settings/RoomCheck.h"
#include "statusmenu/TrayToolTip.h"
#include "tests/support/EventWait.h"
#include "tests/support/MarkedTexts.h"
#include "tests/support/StatusMenuHarness.h"
#include "tests/support/TestPlatform.h"
#include "timemachine/FilesClient.h"
#include "timemachine/ToolFailure.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

// Q_INIT_RESOURCE declares a function of the global namespace and so cannot be used inside a
// namespace; this wrapper stays outside the unnamed one for that reason.
static void loadCoreResources()
{
    Q_INIT_RESOURCE(app);
}

namespace {

// Collects %n and numbered markers such as %1 or %L1, each once and sorted, so that a translation
// may reorder or repeat them: "%2 of %1, %1" gives %1 and %2. The L counts as part of the marker,
// so %L1 and %1 differ.
QStringList placeholders(const QString &text)
{
    QStringList found;
    static const QRegularExpression pattern(QStringLiteral("%(n|L?\\d+)"));
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found.append(it.next().captured());
    found.removeDuplicates();
    found.sort();
    return found;
}

// An ampersand directly before a letter or digit marks a keyboard mnemonic, as in "&Quit". The
// lookahead leaves out HTML entities such as "&amp;", and a literal "&&" followed by a space does
// not match either.
bool hasMnemonic(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("&(?!&|amp;|lt;|gt;|quot;)\\w"));
    return pattern.match(text).hasMatch();
}

// Every message of a translation source: its problems, one line each.
QStringList problemsIn(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read %1").arg(path)};
    // The loop gathers one message at a time: its start tag clears the forms, the source and
    // translation tags fill them in, and its end tag judges the result. The check has to wait for
    // the end tag because a plural message brings several forms.
    QStringList problems;
    QXmlStreamReader xml(&file);
    QString source;
    QStringList forms;
    bool numerus = false, unfinished = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"message") {
            numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
            forms.clear();
        } else if (xml.isStartElement() && xml.name() == u"source") {
            source = xml.readElementText();
        } else if (xml.isStartElement() && xml.name() == u"translation") {
            unfinished =
                xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            // A plural translation has numerusform children, on which readElementText() would
            // raise an error, so its forms are read one by one in the next branch.
            if (!numerus)
                forms.append(xml.readElementText());
        } else if (xml.isStartElement() && xml.name() == u"numerusform") {
            forms.append(xml.readElementText());
        } else if (xml.isEndElement() && xml.name() == u"message") {
            // all_of is true for an empty list, so a message that has no form at all counts as
            // untranslated too.
            const bool empty = std::all_of(forms.cbegin(), forms.cend(),
                                           [](const QString &f) { return f.isEmpty(); });
            // A text marked unfinished is reported even when it has words in it, and its
            // placeholders are then not compared.
            if (unfinished || empty) {
                problems.append(QStringLiteral("untranslated: ") + source);
                continue;
            }
            for (const QString &form : forms) {
                QStringList wanted = placeholders(source), got = placeholders(form);
                // Adding %n to both sides takes it out of the comparison: "One file" passes for
                // "%n file(s)", while a missing %1 would still be reported.
                if (numerus) // a singular may name its count in words
                    got.append(QStringLiteral("%n")), wanted.append(QStringLiteral("%n"));
                // The lists were sorted and free of duplicates before %n was added, so both steps
                // are repeated; the comparison depends on order and count.
                got.removeDuplicates(), wanted.removeDuplicates();
                got.sort(), wanted.sort();
                if (got != wanted || hasMnemonic(form) != hasMnemonic(source))
                    problems.append(
                        QStringLiteral("placeholders or mnemonic: %1 -> %2").arg(source, form));
            }
        }
    }
    // The reader also stops at a malformed or truncated file; without this line the messages after
    // the break would go unchecked and the file could pass.
    if (xml.hasError())
        problems.append(xml.errorString());
    return problems;
}

TEST(TranslationSources, EveryTextIsTranslatedWithItsPlaceholdersAndMnemonic)
{
    for (const char *language : {"de", "fr"}) {
        const QStringList problems = problemsIn(
            QStringLiteral(BRINDLEWICK_TRANSLATION_SOURCES "/brindlewick_%1.ts").arg(language));
        EXPECT_TRUE(problems.isEmpty()) << language << ":\n" << problems.join(u'\n').toStdString();
    }
}

TEST(TranslationLoading, TheLocaleChoosesTheLanguageAndQtsOwnTexts)
{
    // "de_AT" must fall back to the plain German texts. A locale without a translation reports
    // false and leaves the English source text; for "ja_JP" the null skips the check of Qt's own
    // button.
    const struct
    {
        const char *locale;
        bool found;
        const char *backupFailed;
        const char *cancel; // a standard button, from Qt's own translations
    } cases[] = {
        {"de_DE", true, "Backup fehlgeschlagen", "Abbrechen"},
        {"de_AT", true, "Backup fehlgeschlagen", "Abbrechen"},
        {"fr_FR", true, "Échec de la sauvegarde", "Annuler"},
        {"en_US", false, "Backup failed", "Cancel"},
        {"ja_JP", false, "Backup failed", nullptr},
    };
    // The first folder holds nothing: the search goes on to the next.
    const QStringList folders{QStringLiteral("/nonexistent"),
                              QStringLiteral(BRINDLEWICK_TRANSLATIONS_DIR)};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        // Each round has its own scope object: "en_US" follows "fr_FR" and expects English, so no
        // translation may be carried over from one round to the next.
        const InstalledTranslations scope;
        EXPECT_EQ(installTranslations(*qApp, QLocale(QString::fromLatin1(c.locale)), folders),
                  c.found);
        EXPECT_EQ(BackupHealth::tr("Backup failed"), QString::fromUtf8(c.backupFailed));
        if (c.cancel) {
            // The box is created after the translations are installed, because a standard button
            // takes its text when it is made.
            QDialogButtonBox box(QDialogButtonBox::Cancel);
            EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8(c.cancel));
        }
    }
}

TEST(TranslationLoading, TheProgramFolderLeadsToTheBuildTreeAndTheInstalledData)
{
    const QStringList folders = translationFolders(QStringLiteral("/usr/bin"));
    // An assertion rather than an expectation, since the lines below index into the list.
    ASSERT_GE(folders.size(), 2);
    // cleanPath() resolves any ".." in the folders, so the test compares the places they lead to
    // and not how they are spelled. The folder beside the program comes first.
    EXPECT_EQ(QDir::cleanPath(folders.at(0)), QStringLiteral("/usr/bin/translations"));
    EXPECT_EQ(QDir::cleanPath(folders.at(1)),
              QStringLiteral("/usr/share/brindlewick/translations"));
}

// The tooltip finds the wait in the menu's next-backup line by the translated words the
// scheduler begins it with: each language's translations must keep those in step.
TEST(TranslationLoading, TheTooltipFindsTheWaitInEachLanguage)
{
    const struct
    {
        const char *locale;
        const char *wait;
        const char *diskWait;
    } cases[] = {
        {"en_US", "Waiting for mains power", "Waiting for Disk"},
        {"de_DE", "Wartet auf Netzstrom", "Wartet auf Disk"},
        {"fr_FR", "En attente du secteur", "En attente de Disk"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        const InstalledTranslations scope;
        installTranslations(*qApp, QLocale(QString::fromLatin1(c.locale)),
                            {QStringLiteral(BRINDLEWICK_TRANSLATIONS_DIR)});
        // The line is put together from translated parts, looked up under the "StartConditions"
        // context, so the test depends on the installed translations and not on text written here.
        TrayState state;
        state.lastBackup = QStringLiteral("1");
        state.nextBackupLine =
            QCoreApplication::translate("StartConditions", "Next Backup: %1")
                .arg(QCoreApplication::translate("StartConditions", "waiting for mains power"));
        // The wait must be the last line of the tooltip, without the "Next Backup" lead and with a
        // capital: "waiting for mains power" ends up as "Waiting for mains power".
        EXPECT_TRUE(trayToolTipText(state).endsWith(u'\n' + QString::fromUtf8(c.wait)))
            << trayToolTipText(state).toStdString();
        // Here the lead and the wait are one translated sentence with the disk's name filled in,
        // so a translation that begins it differently from the "Next Backup: %1" text would fail
        // here.
        state.nextBackupLine =
            QCoreApplication::translate("DiskWait", "Next Backup: waiting for %1").arg(u"Disk");
        EXPECT_TRUE(trayToolTipText(state).endsWith(u'\n' + QString::fromUtf8(c.diskWait)))
            << trayToolTipText(state).toStdString();
    }
}

// Under the pseudo-translation: every text a user reads must carry the mark.
class PseudoLocale : public testing::Test
{
protected:
    static void SetUpTestSuite() { loadCoreResources(); }
    // The pseudo-translation is installed for "en_US", a locale the real translations folder has
    // nothing for. If it fails to load, the assertion ends the test at once instead of reporting
    // every text as unmarked.
    void SetUp() override
    {
        ASSERT_TRUE(installTranslations(*qApp, QLocale(QStringLiteral("en_US")),
                                        {QStringLiteral(BRINDLEWICK_PSEUDO_TRANSLATIONS_DIR)}));
    }

    // Adds one failure for each unmarked text and goes on, so a single run names all of them
    // together with the place they were found.
    void expectMarked(const QString &where, const QStringList &texts)
    {
        for (const QString &text : unmarkedTexts(texts))
            ADD_FAILURE() << where.toStdString() << ": \"" << text.toStdString() << '"';
    }

    void expectWindowMarked(QWidget &window)
    {
        expectMarked(window.metaObject()->className(), shownTexts(window));
    }

    // Declared before the platform, so it exists before SetUp() installs anything and is destroyed
    // last, after the objects that may still use translated texts.
    const InstalledTranslations scope;
    TestPlatform test;
};

TEST_F(PseudoLocale, DialogsShowOnlyTranslatedTexts)
{
    DestinationDialog destination(QStringLiteral("/nonexistent/tmutil"));
    destination.show();
    expectWindowMarked(destination);

    PasswordEntryDialog password(QStringLiteral("/nonexistent/tmutil"), QStringLiteral("D"),
                                 QStringLiteral("/media/disk"));
    password.show();
    expectWindowMarked(password);
}

TEST_F(PseudoLocale, AlertsShowOnlyTranslatedTexts)
{
    Preferences preferences(*test.defaults);
    // The path leads into a folder that was not created, so the search for the tool fails. It is
    // set before FirstRun is built, which receives it in its constructor.
    test.tmutilPath = test.directory.filePath(QStringLiteral("missing/tmutil"));
    FirstRun flow(
        {test.alert, test.application, test.workspace, preferences, test.log}, test.tmutilPath,
        [] { return QIcon(); }, false);
    // Answers are queued ahead of the calls that show the alerts and must follow the order in
    // which the alerts appear; a changed flow needs a changed queue.
    test.alert.answerNext(Alert::DefaultButton); // the welcome
    test.alert.answerNext(Alert::DefaultButton); // install the script: the instructions
    test.alert.answerNext(Alert::AlternateButton);
    flow.welcomeOnFirstStart();
    flow.lookForTool();
    test.alert.answerNext(Alert::AlternateButton);
    flow.offerHelperInstall();
    test.alert.answerNext(Alert::DefaultButton);
    confirmRoom(test.alert, 10, 1000);
    // Guards the loop below, which would pass without checking anything if no alert had been
    // shown.
    ASSERT_GE(test.alert.shown.size(), 4u);
    for (const AlertSpec &shown : test.alert.shown)
        expectMarked(shown.message, {shown.message, shown.informativeText, shown.defaultButton,
                                     shown.alternateButton, shown.otherButton});
}

TEST_F(PseudoLocale, NotificationsAndStatusTextsShowOnlyTranslatedTexts)
{
    // The callback returns an optional that holds an empty list, which is different from an
    // optional without a value.
    BackupHealth health(*test.defaults, test.clock, test.notifier,
                        [] { return std::optional<QVariantList>(QVariantList{}); });
    health.backupDueWithoutTool(false, QStringLiteral("/nonexistent/tmutil"));
    // Without a notification the loop would have nothing to check and the test would pass for no
    // reason.
    ASSERT_FALSE(test.notifier.notifications.empty());
    for (const auto &[title, body] : test.notifier.notifications)
        expectMarked(QStringLiteral("notification"), {title, body});

    // A fixed day keeps the texts the same on every run: the dates derived from it below are 10
    // and 17 December.
    const QDate today(2026, 12, 19);
    TrayState running;
    running.activity = TrayState::Activity::Running;
    running.percent = 45;
    TrayState idle;
    idle.nextBackupLine = QStringLiteral("x");
    const QVariantMap failedCheck{{QStringLiteral("Date"), QDateTime(today, QTime(3, 0))},
                                  {QStringLiteral("ExitStatus"), 1}};
    // The arguments are chosen to reach different wordings: counts of one and of several, zero and
    // non-zero, no check and a failed one, a small and a large size. The date callbacks return
    // fixed strings, so the locale's date format has no part in the result.
    expectMarked(QStringLiteral("texts"),
                 {daysText(1), daysText(3), unreadableText(0), unreadableText(2),
                  madeRoomText(today.addDays(-9), today.addDays(-2), 4, today),
                  retentionSentence(QStringLiteral("6m")), retentionSentence(QString()),
                  verificationLine({}, 0, today, [](const QDateTime &) { return QString(); }),
                  verificationLine(failedCheck, 7, today,
                                   [](const QDateTime &) { return QStringLiteral("1"); }),
                  estimateSentence(10, 12000), countingSentence(3, 999), tooSmallWarning(1, 9),
                  ByteFormatter().stringFromByteCount(1),
                  ByteFormatter().stringFromByteCount(123456789), trayToolTipText(running),
                  trayToolTipText(idle), toolEndText(3, QProcess::NormalExit)});
}

// The menu's lines in every phase of a backup, and its command in each state, with the
// tooltip beside them.
TEST_F(PseudoLocale, TheMenuLinesOfEveryStateShowOnlyTranslatedTexts)
{
    StatusMenuHarness harness;
    // This line is handed to the menu as finished text, so it is given with the marks ⟦ and ⟧
    // already around it; a bare "x" would be reported although the menu did nothing wrong.
    harness.statusMenu.setNextBackupLine(QStringLiteral("\u27e6x\u27e7"));
    // Each entry is a fragment of the tool's status answer. A phase name shown as the tool sent
    // it, even one like "ThePhaseAfterNext", would lack the mark and fail.
    const QByteArray states[] = {
        idle,
        running(phase("Starting")),
        running(phase("MountingBackupVol")),
        running(phase("Copying") + percent("<real>0.4</real>") + progress(7, 20, 900, 5000)),
        running(phase("Finishing") + percent("<real>1</real>") + progress(20, 20, 5000, 5000)),
        running(phase("ThinningPostBackup") + percent("<real>1</real>") +
                progress(20, 20, 5000, 5000)),
        running(phase("VerifyingChecksums")),
        running(phase("PreparingSourceVolumes")),
        running(phase("ThePhaseAfterNext")),
        "<key>Stopping</key><integer>1</integer>",
    };
    for (const QByteArray &state : states) {
        // One harness goes through all the states in turn, so a text left over from the state
        // before is checked as well.
        harness.update(state);
        QStringList texts{harness.statusMenu.trayItem().toolTip()};
        // Hidden items are passed over, since only what a user can read has to be marked.
        for (const QAction *item : harness.statusMenu.menu().actions())
            if (item->isVisible())
                texts << item->text() << item->toolTip();
        expectMarked(QString::fromUtf8(state), texts);
    }
}

#ifdef BRINDLEWICK_STANDIN_TMUTIL
// The Files pane as the stand-in fills it, in a home folder of the test's own: the presets'
// titles and what they cover come from the tool and are shown translated too.
TEST_F(PseudoLocale, TheFilesPaneShowsOnlyTranslatedTexts)
{
    // Holds the former value of each changed variable; qgetenv() returns a null array for one that
    // was not set, and the restoring loop relies on that.
    QList<QPair<QByteArray, QByteArray>> saved;
    // The old value must be saved before the new one is written, or the restoring loop would only
    // put the test's own folder back.
    const auto setEnvironment = [&](const char *name, const QString &value) {
        saved.append({name, qgetenv(name)});
        qputenv(name, value.toLocal8Bit());
    };
    const QString world = test.directory.path();
    for (const char *folder : {"home/Documents", "config", "state", "cache", "run"})
        QDir(world).mkpath(QString::fromLatin1(folder));
    setEnvironment("HOME", world + QStringLiteral("/home"));
    setEnvironment("XDG_CONFIG_HOME", world + QStringLiteral("/config"));
    setEnvironment("XDG_STATE_HOME", world + QStringLiteral("/state"));
    setEnvironment("XDG_CACHE_HOME", world + QStringLiteral("/cache"));
    setEnvironment("XDG_RUNTIME_DIR", world + QStringLiteral("/run"));
    {
        // The pane lives in an inner block, so it is destroyed before the environment is put back.
        FilesPane pane(makeStandInFilesClient(QStringLiteral(BRINDLEWICK_STANDIN_TMUTIL)));
        pane.show();
        auto *estimate = pane.findChild<QLabel *>(QStringLiteral("FilesEstimateLabel"));
        ASSERT_NE(estimate, nullptr);
        // The pane is filled by a separate process, so the test waits up to 60 real seconds for
        // both a preset's box and the finished estimate; checking earlier would miss the texts
        // that arrive late. The search for "files will be" works because the pseudo-translation
        // keeps the English words between its marks.
        EXPECT_TRUE(waitUntil(
            [&] {
                return pane.findChild<QCheckBox *>(QStringLiteral("FilesPreset_caches")) &&
                       estimate->text().contains(QStringLiteral("files will be"));
            },
            std::chrono::seconds(60)))
            << estimate->text().toStdString();
        expectWindowMarked(pane);
    }
    // A null value means the variable did not exist and is removed again, while one that was set
    // but empty is restored as empty.
    for (const auto &[name, value] : saved)
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
}
#endif

} // namespace
