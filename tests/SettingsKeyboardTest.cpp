// The settings window by keyboard and for screen readers, read through QAccessible as an
// assistive technology reads it, offscreen; and what the Info pane says of the last result.
#include "platform/Formatters.h"
#include "tests/support/ButtonMnemonics.h"
#include "tests/support/SettingsFixture.h"

#include "platform/Preferences.h"

#include <QPlainTextEdit>
#include <QAbstractButton>
#include <QAccessible>
#include <QFormLayout>
#include <QKeySequence>
#include <QTabWidget>

namespace {

QString accessibleText(QWidget *widget, QAccessible::Text kind)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(kind) : QString();
}

// What a screen reader says a control is: the label that labels it where there is one (on
// Linux a pop-up's own name is its entry), else its name.
QString spokenName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    if (!face)
        return {};
    for (const auto &[label, relation] : face->relations(QAccessible::Label))
        if (label)
            return label->text(QAccessible::Name);
    return face->text(QAccessible::Name);
}

const QByteArray oneDestination = propertyListDocument(
    "<key>Destinations</key><array><dict><key>Kind</key><string>Local</string>"
    "<key>Name</key><string>Backups</string><key>ID</key><string>0B6F1C2E-1111</string>"
    "<key>MountPoint</key><string>/media/me/Disk/Backups</string>"
    "<key>LastDestination</key><integer>1</integer></dict></array>");

// A window of the stand-in (with the destination buttons) or of Apple's tool (with the helper
// button), built and filled as start-up leaves it.
class SettingsKeyboard : public testing::TestWithParam<bool>
{
protected:
    SettingsKeyboard()
    {
        controller.toolClient->setToolFound(true);
        tmutil.setDestinations(oneDestination);
        settings().ensureBuilt();
        settings().startUpReached();
        // The Files pane is built when its page first shows.
        auto *tabs = settingsControl<QTabWidget>(settings(), "tabs");
        tabs->setCurrentWidget(settingsControl<QWidget>(settings(), "filesTab"));
        settings().widget()->show();
    }
    SettingsWindow &settings() { return *controller.settingsWindow; }
    QWidget *page(const char *name) { return settingsControl<QWidget>(settings(), name); }

    // The widgets Tab stops at in the page, in the order it does.
    QList<QWidget *> tabChain(QWidget *page)
    {
        QList<QWidget *> chain;
        QWidget *window = settings().widget();
        qsizetype steps = window->findChildren<QWidget *>().size() + 1;
        for (QWidget *next = window->nextInFocusChain(); next != window && steps-- > 0;
             next = next->nextInFocusChain())
            if (page->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) &&
                !next->isHidden())
                chain.append(next);
        return chain;
    }

    TestPlatform test;
    FakeTmutil tmutil;
    HWAppDelegate controller{test.platform(GetParam())};
};

TEST_P(SettingsKeyboard, EveryButtonHasItsOwnMnemonicInItsPage)
{
    int buttons = 0;
    for (const char *name : {"scheduleTab", "filesTab", "infoTab", "aboutTab"})
        buttons += expectOwnMnemonics(page(name), name);
    EXPECT_GE(buttons, 4); // the window's own, not just none found
}

TEST_P(SettingsKeyboard, EveryControlHasAnAccessibleName)
{
    for (const char *name : {"scheduleTab", "filesTab", "infoTab", "aboutTab"})
        for (QWidget *control : tabChain(page(name)))
            EXPECT_FALSE(spokenName(control).remove('-').trimmed().isEmpty())
                << name << ": " << control->metaObject()->className() << " "
                << control->objectName().toStdString();
}

TEST_P(SettingsKeyboard, ControlsWhoseLabelSaysTooLittleAreDescribed)
{
    struct Case
    {
        const char *control;
        QString name;        // as a screen reader says it; empty: not checked
        QString description; // a part of it
    };
    const std::vector<Case> cases = {
        {"SettingsBackupTimeInterval", "Back up every:", ""},
        {"SettingsAndOr", "Combined with idle time by:", "either one"},
        {"SettingsTime1", "Also back up at:", "besides the interval"},
        {"SettingsTime2", "and", "second hour"},
        {"SettingsOverdueDays", "Remind me after no backup for:", "reminder"},
        {"SettingsAppDefaults", "Restore Defaults", "start at login"},
        {"InfoLastFiles", "Files copied:", "Last backup"},
        {"InfoTotalFiles", "Files copied:", "All backups"},
        {"InfoVolumeID", "Identifier:", ""},
        {"SettingsLastBackup", "Last backup:", ""},
    };
    for (const Case &c : cases) {
        auto *control = settingsControl<QWidget>(settings(), c.control);
        ASSERT_NE(control, nullptr) << c.control;
        EXPECT_EQ(spokenName(control), c.name) << c.control;
        EXPECT_TRUE(accessibleText(control, QAccessible::Description).contains(c.description))
            << c.control << ": " << accessibleText(control, QAccessible::Description).toStdString();
    }
}

TEST_P(SettingsKeyboard, TabReachesTheButtonsBeforeTheReadOnlyFields)
{
    for (const char *name : {"scheduleTab", "infoTab"}) {
        const QList<QWidget *> chain = tabChain(page(name));
        qsizetype lastButton = -1, firstField = chain.size();
        for (qsizetype index = 0; index < chain.size(); ++index) {
            if (qobject_cast<QPushButton *>(chain[index]))
                lastButton = index;
            const auto *field = qobject_cast<QLineEdit *>(chain[index]);
            if (field && field->isReadOnly())
                firstField = std::min(firstField, index);
        }
        EXPECT_LT(lastButton, firstField) << name;
        EXPECT_LT(firstField, chain.size()) << name << ": the fields stay reachable";
    }
}

INSTANTIATE_TEST_SUITE_P(StandInAndAppleTool, SettingsKeyboard, testing::Bool());

class InfoPane : public SettingsWindowTest
{
protected:
    InfoPane()
    {
        tmutil.setDestinations(oneDestination);
        settings().startUpReached();
        settings().showInfoPane();
    }
    QByteArray status(const QByteArray &lastResult)
    {
        return propertyListDocument("<key>Running</key><integer>0</integer>" + lastResult);
    }
    QByteArray result(int exit, const QByteArray &message)
    {
        return "<key>LastResult</key><dict><key>Date</key><date>" +
               ended.toUTC().toString(Qt::ISODate).toUtf8() +
               "</date><key>ExitStatus</key><integer>" + QByteArray::number(exit) +
               "</integer><key>Message</key><string>" + message + "</string></dict>";
    }
    QDateTime ended = test.clock.now().addSecs(-600);
};

// Where the backups go, how the last one ended with its date and the tool's whole message,
// then the Identifier; a record without an answer leaves what is shown.
TEST_F(InfoPane, ShowsWhereThenTheLastResultThenTheIdentifier)
{
    auto *form = settingsControl<QWidget>(settings(), "InfoVolumeURL")->parentWidget();
    ASSERT_NE(form, nullptr);
    auto *layout = form->findChild<QFormLayout *>("destinationForm");
    ASSERT_NE(layout, nullptr);
    const auto row = [&](const char *name) {
        int index = -1;
        QFormLayout::ItemRole role;
        layout->getWidgetPosition(settingsControl<QWidget>(settings(), name), &index, &role);
        return index;
    };
    EXPECT_LT(row("InfoVolumeURL"), row("InfoLastResult"));
    EXPECT_LT(row("InfoLastResult"), row("InfoVolumeID"));

    const QString date = DateFormatter(test.clock).stringFromDate(ended);
    struct Case
    {
        QByteArray document;
        QString shown;
    };
    const std::vector<Case> cases = {
        {status({}), "-"},
        {status(result(0, "")), "Completed, " + date},
        {status(result(1, "The server said no.\nssh: Could not resolve hostname nas")),
         "Failed, " + date + "\nThe server said no.\nssh: Could not resolve hostname nas"},
        {status(result(1, "&lt;b&gt;bold&lt;/b&gt;")), "Failed, " + date + "\n<b>bold</b>"},
        {status(result(77, "garbage")), "-"}, // an exit status the engine does not document
    };
    auto *shown = settingsControl<QPlainTextEdit>(settings(), "InfoLastResult");
    for (const Case &c : cases) {
        tmutil.setStatus(c.document);
        settings().refreshInfo();
        EXPECT_EQ(shown->toPlainText(), c.shown) << c.document.toStdString();
    }
    EXPECT_TRUE(shown->isReadOnly());
    EXPECT_EQ(text("InfoVolumeURL"), "/media/me/Disk/Backups");
}

} // namespace
