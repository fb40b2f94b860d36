// The windows in the user's language, offscreen and in this process: under the
// pseudo-translation every pane of the settings window and the backups window show only
// translated texts, and in German and French every pane reads in that language with a
// mnemonic of its own for each button, as the dialogs and the backups window do for each
// control.
#include "app/HWAppDelegate.h"
#include "backups/BackupsWindow.h"
#include "platform/Translations.h"
#include "settings/DestinationDialog.h"
#include "settings/PasswordEntryDialog.h"
#include "settings/SettingsWindow.h"
#include "tests/support/ButtonMnemonics.h"
#include "tests/support/FakeTmutil.h"
#include "tests/support/FixedBackupCatalog.h"
#include "tests/support/MarkedTexts.h"
#include "tests/support/SettingsControls.h"
#include "tests/support/TestPlatform.h"
#include "timemachine/ToolClient.h"

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

struct Language
{
    const char *locale;
    const char *folder;    // of the compiled translations
    bool standIn;          // the stand-in's window (destination buttons) or Apple's (helper button)
    const char *localKind; // how the Info pane names a local destination's kind
};

const char *const pages[] = {"scheduleTab", "filesTab", "infoTab", "aboutTab"};

// A destination whose password no longer opens it, so that every button of the Info pane shows.
const QByteArray oneDestination = propertyListDocument(
    "<key>Destinations</key><array><dict><key>Kind</key><string>Local</string>"
    "<key>Name</key><string>Backups</string><key>ID</key><string>0B6F1C2E-1111</string>"
    "<key>MountPoint</key><string>/media/me/Disk/Backups</string>"
    "<key>LastDestination</key><integer>1</integer></dict></array>");
const QByteArray wrongPassword = propertyListDocument(
    "<key>Running</key><integer>0</integer><key>LastResult</key><dict><key>Date</key>"
    "<date>2026-12-18T09:00:00Z</date><key>ExitStatus</key><integer>1</integer>"
    "<key>Reason</key><string>WrongPassword</string><key>DestinationID</key>"
    "<string>0B6F1C2E-1111</string><key>Message</key><string>wrong password</string></dict>");

// Installed before the window is built: its texts are set when it is made.
struct LanguageInstalled : InstalledTranslations
{
    explicit LanguageInstalled(const Language &language)
    {
        EXPECT_TRUE(installTranslations(*qApp, QLocale(QString::fromLatin1(language.locale)),
                                        {QString::fromUtf8(language.folder)}))
            << language.locale;
    }
};

class SettingsInLanguage : public testing::TestWithParam<Language>
{
protected:
    SettingsInLanguage()
    {
        controller.toolClient->setToolFound(true);
        tmutil.setDestinations(oneDestination);
        tmutil.setStatus(wrongPassword);
        settings().ensureBuilt();
        settings().startUpReached();
        settings().showInfoPane();
        // Each pane once in front: the Files pane is filled when it first shows.
        auto *tabs = settingsControl<QTabWidget>(settings(), "tabs");
        for (const char *name : pages)
            tabs->setCurrentWidget(settingsControl<QWidget>(settings(), name));
    }

    SettingsWindow &settings() { return *controller.settingsWindow; }
    QWidget *page(const char *name) { return settingsControl<QWidget>(settings(), name); }

    const LanguageInstalled language{GetParam()};
    TestPlatform test;
    FakeTmutil tmutil;
    HWAppDelegate controller{test.platform(GetParam().standIn)};
};

// The mnemonics of a window's buttons and labelled fields that another control there has too.
QStringList mnemonicClashes(QWidget &window)
{
    QStringList clashes;
    QHash<QKeySequence, QString> taken;
    for (QWidget *control : window.findChildren<QWidget *>()) {
        if (!control->isVisibleTo(&window))
            continue;
        QString text;
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            text = button->text();
        else if (auto *label = qobject_cast<QLabel *>(control); label && label->buddy())
            text = label->text();
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (key.isEmpty())
            continue;
        if (taken.contains(key))
            clashes.append(taken.value(key) + QStringLiteral(" / ") + text);
        taken.insert(key, text);
    }
    return clashes;
}

using PseudoSettings = SettingsInLanguage;
using TranslatedSettings = SettingsInLanguage;

TEST_P(PseudoSettings, EveryPaneShowsOnlyTranslatedTexts)
{
    QWidget &window = *settings().widget();
    for (const QString &text : unmarkedTexts(shownTexts(window)))
        ADD_FAILURE() << '"' << text.toStdString() << '"';
    // The pop-ups' entries are made in code, not in the layout: they must be there to check.
    EXPECT_GT(settingsControl<QComboBox>(settings(), "SettingsBackupTimeInterval")->count(), 3);
    EXPECT_GT(settingsControl<QComboBox>(settings(), "SettingsOverdueDays")->count(), 3);
    if (GetParam().standIn) {
        EXPECT_FALSE(settingsControl<QPushButton>(settings(), "EnterPasswordButton")->isHidden());
    }
}

// The backups window with a folder of a backup shown and an item chosen, so that the buttons
// for a selection are on.
TEST_P(PseudoSettings, TheBackupsWindowShowsOnlyTranslatedTexts)
{
    FixedCatalog catalog;
    BackupsWindow window(catalog, test.clock, *test.defaults, test.workspace, test.trash);
    window.reload();
    window.selectNames({QStringLiteral("letter.txt")});
    window.show();
    // The path bar names the folders of the home path; a tooltip shows a shortcut as Qt's
    // own translations write it.
    const QStringList folders = catalog.homePath().split(u'/', Qt::SkipEmptyParts);
    for (const QString &text : unmarkedTexts(shownTexts(window))) {
        const QKeySequence shortcut = QKeySequence::fromString(text, QKeySequence::NativeText);
        if (!folders.contains(text) && shortcut.toString(QKeySequence::NativeText) != text)
            ADD_FAILURE() << '"' << text.toStdString() << '"';
    }
}

TEST_P(TranslatedSettings, EveryButtonKeepsAMnemonicOfItsOwnInItsPane)
{
    int buttons = 0;
    for (const char *name : pages)
        buttons += expectOwnMnemonics(page(name), name);
    EXPECT_GE(buttons, 6);
}

// No English text of the window's own is left; the words are those of the pop-ups and panes.
TEST_P(TranslatedSettings, ThePanesReadInTheLanguage)
{
    static const QRegularExpression english(
        QStringLiteral("\\b(Minutes|Hours?|Days?|Weeks?|Back up|Remove|Restore|Last|Next|Files|"
                       "Folders?|Every|Choose|Enter|Opens|Shows)\\b"));
    QStringList left;
    for (const QString &text : shownTexts(*settings().widget()))
        if (english.match(text).hasMatch())
            left.append(text);
    EXPECT_TRUE(left.isEmpty()) << left.join(u'|').toStdString();
    EXPECT_EQ(settingsControl<QLineEdit>(settings(), "InfoVolumeType")->text(),
              QString::fromUtf8(GetParam().localKind));
}

TEST_P(TranslatedSettings, TheDialogsKeepAMnemonicOfTheirOwnForEachControl)
{
    DestinationDialog destination(QStringLiteral("/nonexistent/tmutil"));
    destination.show();
    EXPECT_TRUE(mnemonicClashes(destination).isEmpty())
        << mnemonicClashes(destination).join(u'|').toStdString();
    EXPECT_GE(destination.findChildren<QRadioButton *>().size(), 2);

    PasswordEntryDialog password(QStringLiteral("/nonexistent/tmutil"), QStringLiteral("D"),
                                 QStringLiteral("/media/disk"));
    password.show();
    EXPECT_TRUE(mnemonicClashes(password).isEmpty())
        << mnemonicClashes(password).join(u'|').toStdString();

    FixedCatalog catalog;
    BackupsWindow backups(catalog, test.clock, *test.defaults, test.workspace, test.trash);
    backups.reload();
    backups.selectNames({QStringLiteral("letter.txt")});
    backups.show();
    EXPECT_TRUE(mnemonicClashes(backups).isEmpty())
        << mnemonicClashes(backups).join(u'|').toStdString();
}

const Language pseudoLanguages[] = {
    {"en_US", BRINDLEWICK_PSEUDO_TRANSLATIONS_DIR, true, ""},
    {"en_US", BRINDLEWICK_PSEUDO_TRANSLATIONS_DIR, false, ""},
};
const Language languages[] = {
    {"de_DE", BRINDLEWICK_TRANSLATIONS_DIR, true, "Lokal"},
    {"de_DE", BRINDLEWICK_TRANSLATIONS_DIR, false, "Lokal"},
    {"fr_FR", BRINDLEWICK_TRANSLATIONS_DIR, true, "Local"},
    {"fr_FR", BRINDLEWICK_TRANSLATIONS_DIR, false, "Local"},
};

std::string languageName(const testing::TestParamInfo<Language> &info)
{
    return std::string(info.param.locale) + (info.param.standIn ? "_StandIn" : "_AppleTool");
}

INSTANTIATE_TEST_SUITE_P(Pseudo, PseudoSettings, testing::ValuesIn(pseudoLanguages), languageName);
INSTANTIATE_TEST_SUITE_P(Languages, TranslatedSettings, testing::ValuesIn(languages), languageName);

} // namespace
