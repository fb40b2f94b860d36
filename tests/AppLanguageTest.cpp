// The program itself in the user's language, its tray menu and tooltip read over D-Bus as a
// desktop panel reads them: under a marked pseudo-translation every text went through the
// translation system, and under a German locale the tooltip reads German.
#include "tests/support/TrayPanel.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Stands in a text that came through the pseudo-translation, so a label that has words but lacks
// this mark was never translated.
const QString openMark = QStringLiteral("\u27e6");

bool hasWords(const QString &text)
{
    // Two letters make words. A number such as "45 %" or the empty label of a separator needs no
    // translation, while "3:01 PM" has two letters and counts.
    return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); }) >= 2;
}

QProcessEnvironment locale(const char *name)
{
    // Begins empty and not as a copy of the test's own environment, so no language setting of the
    // session comes along. LC_ALL is set too because it overrides LANG and the single LC_
    // categories.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LANG"), QString::fromLatin1(name));
    environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(name));
    return environment;
}

TEST(AppLanguage, UnderThePseudoLocaleTheMenuAndTooltipShowOnlyTranslatedTexts)
{
    TrayPanel panel;
    if (!panel.failure().isEmpty())
        GTEST_SKIP() << panel.failure().toStdString();
    QProcessEnvironment environment = locale("en_US.UTF-8");
    // The locale stays English, so the marks can come only from this folder and not from a
    // translation that the locale picks.
    environment.insert(QStringLiteral("BRINDLEWICK_TRANSLATIONS"),
                       QStringLiteral(BRINDLEWICK_PSEUDO_TRANSLATIONS_DIR));
    const QString started = panel.startProgram(QStringLiteral(BRINDLEWICK_APP), environment);
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();

    const QStringList labels = panel.openMenu();
    // Without a least number of labels, an empty menu would pass the loop below unchecked.
    ASSERT_GE(labels.size(), 4) << labels.join(u'|').toStdString();
    for (const QString &label : labels) {
        if (hasWords(label)) {
            EXPECT_TRUE(label.contains(openMark)) << '"' << label.toStdString() << '"';
        }
    }
    const QString tip = panel.toolTip();
    EXPECT_TRUE(tip.contains(openMark)) << tip.toStdString();
}

TEST(AppLanguage, UnderAGermanLocaleTheMenuAndTooltipReadGerman)
{
    TrayPanel panel;
    if (!panel.failure().isEmpty())
        GTEST_SKIP() << panel.failure().toStdString();
    // No translation folder given: the program finds its own beside it in the build tree.
    const QString started =
        panel.startProgram(QStringLiteral(BRINDLEWICK_APP), locale("de_DE.UTF-8"));
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    const QStringList labels = panel.openMenu();
    const QString tip = panel.toolTip();
    // The German for "No backup yet", the line trayToolTipText gives when there is neither a
    // health line nor a last backup. A wait may follow on a second line, so only the start is
    // compared.
    EXPECT_TRUE(tip.startsWith(QStringLiteral("Noch kein Backup"))) << tip.toStdString();
    EXPECT_FALSE(tip.contains(QStringLiteral("No backup"))) << tip.toStdString();
    // The dates as the German locale writes them.
    EXPECT_EQ(labels.filter(QStringLiteral("Heute, ")).size(), 1)
        << labels.join(u'|').toStdString();
    // Every command and line in German; no English word of the menu is left.
    for (const char *german :
         {"Backup jetzt erstellen", "Kein Backup aktiv",
          "Letztes Backup gestartet: ", "Nächstes Backup: ", "Backups durchsuchen...",
          "Einstellungen...", "Beim Anmelden starten", "Brindlewick beenden"})
        EXPECT_EQ(labels.filter(QString::fromUtf8(german)).size(), 1)
            << german << " in " << labels.join(u'|').toStdString();
    for (const char *english : {"Backup now", "Backup running", "Backup initiated", "Browse",
                                "Preferences", "Start at", "Quit", "Next Backup"})
        EXPECT_TRUE(labels.filter(QString::fromLatin1(english)).isEmpty())
            << english << " in " << labels.join(u'|').toStdString();
}

TEST(AppLanguage, TheHelpIsPrintedInTheLocalesLanguageWithoutADisplay)
{
    const struct
    {
        const char *locale;
        // The French start differs from the English one only by the space before the colon, so
        // that space must stay.
        const char *start;
    } cases[] = {{"de_DE.UTF-8", "Aufruf: brindlewick [--help]"},
                 {"fr_FR.UTF-8", "Usage : brindlewick [--help]"},
                 {"en_US.UTF-8", "Usage: brindlewick [--help]"}};
    for (const auto &c : cases) {
        QProcess help;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LANGUAGE would take precedence over the locale in choosing the language. Without the two
        // display variables the program has no screen to connect to, so help that needed one would
        // fail here.
        for (const char *name :
             {"LANGUAGE", "DISPLAY", "WAYLAND_DISPLAY", "BRINDLEWICK_TRANSLATIONS"})
            environment.remove(QString::fromLatin1(name));
        // Overwrites the LANG and LC_ALL taken over from the system, so it must come after the
        // copy.
        environment.insert(locale(c.locale));
        help.setProcessEnvironment(environment);
        help.start(QStringLiteral(BRINDLEWICK_APP), {QStringLiteral("--help")});
        // Waits up to 30 seconds, and fails as well when the program could not be started.
        ASSERT_TRUE(help.waitForFinished(30000));
        EXPECT_EQ(help.exitCode(), 0);
        EXPECT_TRUE(
            QString::fromUtf8(help.readAllStandardOutput()).startsWith(QString::fromUtf8(c.start)))
            << c.locale;
    }
}

} // namespace
