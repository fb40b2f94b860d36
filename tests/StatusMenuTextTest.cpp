// Text from outside (destination names, restic's errors, file names) as the real status menu,
// tray item and restore question show it offscreen: `&` is no mnemonic mark and markup is
// never rendered.
#include "tests/support/StatusMenuHarness.h"

#include "backups/ConflictQuestion.h"

#include "platform/UserDefaults.h"
#include "statusmenu/MenuText.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QScreen>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// What Qt's tooltip label shows for a text: markup is rendered when Qt takes it for markup.
QString shownAsToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// The label a menu item reads with: what assistive technology is told, mnemonics resolved.
QString shownLabel(QMenu &menu, QAction *action)
{
    QAccessibleInterface *menuInterface = QAccessible::queryAccessibleInterface(&menu);
    for (int i = 0; menuInterface && i < menuInterface->childCount(); ++i) {
        QAccessibleInterface *item = menuInterface->child(i);
        if (item && item->object() == action)
            return item->text(QAccessible::Name);
    }
    return QStringLiteral("<no such item>");
}

// Hovers the item of the open menu as a user would and returns the tooltip label Qt shows.
QLabel *hoverToolTip(QMenu &menu, QAction *action)
{
    const QPoint at = menu.actionGeometry(action).center();
    QHelpEvent hover(QEvent::ToolTip, at, menu.mapToGlobal(at));
    QCoreApplication::sendEvent(&menu, &hover);
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return qobject_cast<QLabel *>(widget);
    return nullptr;
}

QByteArray idleResult(const QDateTime &ended, int exitStatus, const QString &message)
{
    return "<key>Running</key><integer>0</integer><key>LastResult</key><dict><key>Date</key>"
           "<date>" +
           ended.toUTC().toString(Qt::ISODate).toUtf8() + "</date><key>ExitStatus</key><integer>" +
           QByteArray::number(exitStatus) + "</integer><key>Message</key><string>" +
           message.toHtmlEscaped().toUtf8() +
           "</string><key>DestinationID</key><string>D</string></dict>";
}

class StatusMenuText : public testing::Test
{
protected:
    StatusMenuText() { menu.destinations = QVariantList{QVariantMap{{"ID", "D"}}}; }

    QAction *healthLine() { return &menu.statusMenu.healthLineItem(); }

    StatusMenuHarness menu;
};

const QString hostile =
    QStringLiteral("Tom & Jerry's disk <b>full</b> <img src=\"file:///x.png\">");

TEST_F(StatusMenuText, FailureMessageShowsLiterallyInTheMenuLineAndItsToolTip)
{
    menu.update(idleResult(menu.test.clock.now().addSecs(-3600), 1, hostile));
    QAction *line = healthLine();
    ASSERT_TRUE(line && line->isVisible());
    QMenu &statusMenu = menu.statusMenu.menu();

    const QString label = shownLabel(statusMenu, line);
    EXPECT_TRUE(label.startsWith("Last backup failed: " + hostile)) << label.toStdString();

    statusMenu.popup(QPoint(0, 0));
    QLabel *tip = hoverToolTip(statusMenu, line);
    ASSERT_TRUE(tip);
    const QString shown = shownAsToolTip(tip->text());
    EXPECT_TRUE(shown.startsWith("Last backup failed: " + hostile)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(")")) << shown.toStdString();
    statusMenu.hide();
}

// Any status line may carry a destination's name, such as the line of a backup waiting for
// its disk.
TEST_F(StatusMenuText, StatusLinesShowAnAmpersandAsItIs)
{
    const QString waiting = QStringLiteral("Next Backup: waiting for \"Tom & Jerry's disk\"");
    menu.statusMenu.setNextBackupLine(waiting);
    menu.update(idle);
    EXPECT_EQ(shownLabel(menu.statusMenu.menu(), menu.lines()[2]), waiting);
}

// The tray item's tooltip tells the state in plain text, whatever the message holds.
TEST_F(StatusMenuText, TrayToolTipTellsTheState)
{
    const QDateTime hourAgo = menu.test.clock.now().addSecs(-3600);
    const QString hourAgoText = DateFormatter(menu.test.clock).stringFromDate(hourAgo);
    const QString waiting = QStringLiteral("Next Backup: waiting for mains power");
    struct Case
    {
        const char *name;
        QByteArray status;
        QString nextBackup;
        QString shown; // a prefix when it ends with "*"
    } cases[] = {
        {"copying",
         running(phase("Copying") + percent("<real>0.456</real>")),
         {},
         "Backing up: 45 %"},
        {"starting", running(phase("Starting")), {}, "Backing up"},
        {"stopping", running("<key>Stopping</key><integer>1</integer>"), {}, "Backup stopping..."},
        {"done", idleResult(hourAgo, 0, "Backup done."), {}, "Last backup: " + hourAgoText},
        {"held", idleResult(hourAgo, 0, "Backup done."), waiting,
         "Last backup: " + hourAgoText + "\nWaiting for mains power"},
        {"failed",
         idleResult(hourAgo.addSecs(60), 1, hostile),
         {},
         "Last backup failed: " + hostile + "*"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        menu.statusMenu.setNextBackupLine(c.nextBackup);
        menu.update(c.status);
        const QString shown = shownAsToolTip(menu.statusMenu.trayItem().toolTip());
        if (c.shown.endsWith(u'*'))
            EXPECT_TRUE(shown.startsWith(c.shown.chopped(1))) << shown.toStdString();
        else
            EXPECT_EQ(shown, c.shown);
    }
}

// A file whose name looks like markup, in the question a restore asks when its place is taken.
TEST(RestoreQuestionText, ANameIsShownAsItIs)
{
    const QString name = QStringLiteral("<i>Tom & Jerry <img src=\"x.png\">.txt");
    std::unique_ptr<QDialog> dialog(conflictDialog(nullptr, "/home/me/" + name, false));
    QStringList shown;
    for (auto *label : dialog->findChildren<QLabel *>())
        shown.append(label->textFormat() == Qt::PlainText ? label->text()
                                                          : shownAsToolTip(label->text()));
    EXPECT_TRUE(shown.join(u'|').contains(name)) << shown.join(u'|').toStdString();
}

} // namespace

namespace {

// Cut between words where a break is allowed; mid-word only for a word that alone is too wide.
TEST(MenuTextElision, TextIsCutAtAWord)
{
    const QFontMetrics metrics(QApplication::font());
    const QString ellipsis(QChar(0x2026));
    enum class Cut { None, AtWord, MidWord };
    struct Case
    {
        const char *name;
        QString text;
        int characters; // the width, in average characters
        Cut cut;
    } cases[] = {
        {"fits", "Disk full", 40, Cut::None},
        {"between words", "restic could not open the repository at the given address", 20,
         Cut::AtWord},
        {"spaces before the cut", "restic          could not open", 10, Cut::AtWord},
        {"a path", "/srv/backups/brindlewick/main/snapshots/latest", 24, Cut::AtWord},
        {"one long word", QString(80, u'x'), 20, Cut::MidWord},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int width = metrics.averageCharWidth() * c.characters;
        const QString shown = elidedAtWord(c.text, metrics, width);
        EXPECT_LE(metrics.horizontalAdvance(shown), width);
        switch (c.cut) {
        case Cut::None:
            EXPECT_EQ(shown, c.text);
            break;
        case Cut::AtWord: {
            ASSERT_TRUE(shown.endsWith(ellipsis)) << shown.toStdString();
            const QString kept = shown.chopped(1);
            ASSERT_FALSE(kept.isEmpty());
            EXPECT_TRUE(c.text.startsWith(kept)) << shown.toStdString();
            EXPECT_FALSE(kept.back().isSpace()) << shown.toStdString();
            EXPECT_TRUE(c.text.at(kept.size()).isSpace() || kept.back() == u'/')
                << "cut mid-word: " << shown.toStdString();
            break;
        }
        case Cut::MidWord:
            EXPECT_EQ(shown, metrics.elidedText(c.text, Qt::ElideRight, width));
            break;
        }
    }
}

// The line of the last failure reads in whole words and opens the details when chosen.
TEST_F(StatusMenuText, TheFailureLineIsCutAtAWordAndLeadsToTheDetails)
{
    const QString message = QStringLiteral(
        "The repository password for destination \"main\" is wrong: restic could not open the "
        "repository at sftp://backup@example.invalid/srv/backups/brindlewick and stopped");
    menu.update(idleResult(menu.test.clock.now().addSecs(-3600), 1, message));
    QAction *line = healthLine();
    ASSERT_TRUE(line->isVisible());
    const QString prefix = QStringLiteral("Last backup failed: ");
    const QString text = line->text();
    ASSERT_TRUE(text.startsWith(prefix)) << text.toStdString();
    const qsizetype ellipsis = text.indexOf(QChar(0x2026));
    ASSERT_GT(ellipsis, prefix.size()) << text.toStdString();
    const QString kept = text.mid(prefix.size(), ellipsis - prefix.size());
    EXPECT_TRUE(message.startsWith(kept)) << text.toStdString();
    EXPECT_TRUE(message.at(kept.size()).isSpace()) << "cut mid-word: " << text.toStdString();

    EXPECT_TRUE(line->isEnabled());
    line->trigger();
    EXPECT_EQ(menu.takeRequests(), QStringList{"details"});
}

// However long a destination's name or a message, the open menu fits on the screen; the cut
// line is whole in its tooltip.
TEST_F(StatusMenuText, TheOpenMenuNeverGrowsPastTheScreen)
{
    QStringList words;
    for (int i = 0; i < 80; ++i)
        words << QStringLiteral("Backups%1").arg(i);
    const QString waiting = "Next Backup: waiting for " + words.join(u' ');
    menu.waiting = waiting;
    menu.statusMenu.setNextBackupLine(QStringLiteral("Next Backup: today 11:00"));
    menu.report(idleResult(menu.test.clock.now().addSecs(-3600), 1, words.join(u' ')));

    QMenu &statusMenu = menu.statusMenu.menu();
    statusMenu.popup(QPoint(0, 0));
    const QRect screen = statusMenu.screen()->availableGeometry();
    EXPECT_LE(statusMenu.sizeHint().width(), screen.width());
    EXPECT_LE(statusMenu.geometry().right(), screen.right());
    QAction *line = menu.lines()[2];
    EXPECT_TRUE(line->text().startsWith("Next Backup: waiting for Backups0 "));
    EXPECT_TRUE(line->text().endsWith(QChar(0x2026)));
    QTextDocument tip;
    tip.setHtml(line->toolTip());
    EXPECT_EQ(tip.toPlainText(), waiting);
    statusMenu.hide();
}

} // namespace
