/*
 * Runs DialogAlert's real modal dialogs and checks the answer each way of ending them gives, and
 * what the dialog shows while open. Because runModal blocks, runWith first queues a zero timer; it
 * fires inside the modal loop, finds the active modal dialog and hands it to the test's action.
 * The action clicks, presses Escape or closes, which lets runModal return its answer to the
 * caller. Values seen while the dialog is open are copied into locals and compared after it has
 * gone.
 */
#include "platform/DialogAlert.h"
#include "tests/support/VirtualRunLoop.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Matches the whole visible text, so a title must be given exactly as shown; null when no button
// has it.
QPushButton *buttonTitled(QWidget *dialog, const QString &title)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->text() == title)
            return button;
    return nullptr;
}

// Runs the alert and acts on the open dialog from inside its modal loop.
int runWith(Alert &alert, const AlertSpec &content, std::function<void(QDialog *)> act)
{
    // Has to be queued before runModal, which does not return until the dialog ends. The action is
    // captured by value so the timer holds its own copy.
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
        if (dialog->isVisible()) // the action did not end it: do not hang the test
            dialog->done(0);
    });
    return alert.runModal(content);
}

void click(QDialog *dialog, const QString &title)
{
    // A missing title fails the test and leaves this helper alone; runWith then ends the dialog
    // that is still open.
    QPushButton *button = buttonTitled(dialog, title);
    ASSERT_NE(button, nullptr) << title.toStdString();
    button->click();
}

void pressEscape(QDialog *dialog)
{
    // Sent straight to the dialog, so the result does not depend on which child has the focus or
    // on the window being active.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog, &escape);
}

TEST(DialogAlert, AnswersByButtonAndByEscapeOrClose)
{
    VirtualClock clock(QDateTime::currentDateTime());
    VirtualRunLoop loop(clock);
    DialogAlert alert(loop);
    const AlertSpec one{"Message", "OK", "", "", "", nullptr, QIcon()};
    const AlertSpec two{"Message", "Yes", "No", "", "", nullptr, QIcon()};
    const AlertSpec three{"Message", "Yes", "No", "Later", "", nullptr, QIcon()};
    const auto closeWindow = [](QDialog *dialog) { dialog->close(); };
    const struct
    {
        const char *name;
        AlertSpec content;
        std::function<void(QDialog *)> act;
        int answer;
    } cases[] = {
        {"one: default", one, [](QDialog *d) { click(d, "OK"); }, 1},
        {"one: escape", one, pressEscape, 1},
        {"one: close", one, closeWindow, 1},
        {"two: alternate", two, [](QDialog *d) { click(d, "No"); }, 0},
        {"two: escape", two, pressEscape, 0},
        {"two: close", two, closeWindow, 0},
        {"three: other", three, [](QDialog *d) { click(d, "Later"); }, -1},
        {"three: default", three, [](QDialog *d) { click(d, "Yes"); }, 1},
    };
    // One alert object serves all the cases in turn. Escape and closing answer like the sole
    // button with one button (1), and like the alternate with two (0).
    for (const auto &c : cases)
        EXPECT_EQ(runWith(alert, c.content, c.act), c.answer) << c.name;
}

TEST(DialogAlert, ShowsItsPartsAndTracksTheRunLoopWhileOpen)
{
    VirtualClock clock(QDateTime::currentDateTime());
    VirtualRunLoop loop(clock);
    DialogAlert alert(loop);
    QWidget owner;
    auto *accessory = new QLabel("accessory", &owner);
    accessory->hide();
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    const AlertSpec content{"An error ocurred",          "OK",      "Cancel",     "Help",
                         "First <b>line</b>\nSecond", accessory, QIcon(pixmap)};

    bool tracking = false;
    QWidget *accessoryParent = nullptr;
    QStringList texts;
    QString defaultTitle;
    QStringList buttonOrder;
    runWith(alert, content, [&](QDialog *dialog) {
        tracking = loop.isTracking();
        // While the alert is open the label's top-level window must not be the owner, which shows
        // it was moved out of it.
        accessoryParent = accessory->window();
        // The bold plain text goes to the front and other plain text behind it, so index 0 is the
        // message whatever order findChildren gives. The accessory label keeps the default
        // automatic format and is thus skipped.
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (label->textFormat() == Qt::PlainText && label->font().bold())
                texts.prepend(label->text());
            else if (label->textFormat() == Qt::PlainText)
                texts.append(label->text());
        std::vector<QPushButton *> buttons;
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->isDefault())
                defaultTitle = button->text();
            buttons.push_back(button);
        }
        dialog->show();
        // Sorted by screen position because findChildren follows the object tree, not the layout;
        // the expected order reads left to right.
        std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        for (QPushButton *button : buttons)
            buttonOrder.append(button->text());
        click(dialog, "OK");
    });

    EXPECT_TRUE(tracking);
    EXPECT_FALSE(loop.isTracking());
    EXPECT_EQ(texts.value(0), "An error ocurred");
    EXPECT_TRUE(texts.contains("First <b>line</b>\nSecond"));
    EXPECT_NE(accessoryParent, &owner);
    EXPECT_EQ(defaultTitle, "OK");
    EXPECT_EQ(buttonOrder, QStringList({"Help", "Cancel", "OK"}));
    // The accessory comes back to its owner, hidden as before. Had it stayed a child of the
    // dialog, it would be destroyed along with it.
    EXPECT_EQ(accessory->parentWidget(), &owner);
    EXPECT_TRUE(accessory->isHidden());
}

} // namespace
