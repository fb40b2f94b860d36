// The backups window by keyboard and through the accessibility interface, against a catalog
// that answers at once: names on every control, keys on every button, Tab through the
// timeline, the folder view and the buttons, Esc from wherever the focus is.
#include "backups/BackupsWindow.h"
#include "tests/support/EventWait.h"
#include "tests/support/FixedBackupCatalog.h"
#include "tests/support/TestPlatform.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QSet>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

bool interactive(QAccessibleInterface *a)
{
    switch (a->role()) {
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::CheckBox:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::Slider:
        return true;
    default:
        return a->state().focusable;
    }
}

// The window's controls as the accessibility interface presents them; item views and combo
// boxes count as one control each, not as their rows.
void collect(QAccessibleInterface *a, QList<QAccessibleInterface *> &into)
{
    for (int i = 0; i < a->childCount(); ++i) {
        QAccessibleInterface *child = a->child(i);
        if (!child)
            continue;
        if (interactive(child))
            into.append(child);
        const auto role = child->role();
        if (role != QAccessible::Tree && role != QAccessible::Table && role != QAccessible::List &&
            role != QAccessible::ComboBox)
            collect(child, into);
    }
}

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &event);
}

class BackupsWindowKeyboardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window.reload();
        ASSERT_EQ(window.currentPath(), "/home/me");
        window.selectNames({"letter.txt"}); // so that the buttons for a selection are on
        showActive();
    }
    void showActive()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &window; }));
    }
    QWidget *named(const QString &name)
    {
        for (QWidget *w : window.findChildren<QWidget *>())
            if (w->accessibleName() == name)
                return w;
        return nullptr;
    }

    TestPlatform test;
    FixedCatalog catalog;
    BackupsWindow window{catalog, test.clock, *test.defaults, test.workspace, test.trash};
};

} // namespace

TEST_F(BackupsWindowKeyboardTest, EveryControlIsNamedAndEveryButtonHasItsKey)
{
    QList<QAccessibleInterface *> controls;
    collect(QAccessible::queryAccessibleInterface(&window), controls);
    ASSERT_FALSE(controls.isEmpty());
    QHash<QString, QString> keyOwner;
    for (QAccessibleInterface *c : controls) {
        const QString name = c->text(QAccessible::Name);
        const QString where = QString::fromLatin1(c->object()->metaObject()->className());
        EXPECT_FALSE(name.trimmed().isEmpty()) << where.toStdString() << " has no name";
        // Path bar parts are reached by Tab and left by Alt+Up, the search is cleared by
        // emptying it; every other button has a key of its own.
        const bool button =
            c->role() == QAccessible::PushButton || c->role() == QAccessible::CheckBox;
        if (!button || name.startsWith("Go to ") || name == "Clear Search")
            continue;
        QAccessibleActionInterface *actions = c->actionInterface();
        ASSERT_NE(actions, nullptr) << name.toStdString();
        const QStringList keys =
            actions->keyBindingsForAction(QAccessibleActionInterface::pressAction());
        const QString key = keys.value(0);
        EXPECT_FALSE(key.isEmpty()) << name.toStdString() << " has no mnemonic or shortcut";
        if (key.isEmpty())
            continue;
        EXPECT_FALSE(keyOwner.contains(key))
            << name.toStdString() << " and " << keyOwner.value(key).toStdString() << " share "
            << key.toStdString();
        keyOwner.insert(key, name);
    }

    // The controls a user meets, each by its name and role.
    struct Case
    {
        const char *name;
        QAccessible::Role role;
    } cases[] = {
        {"Back", QAccessible::PushButton},
        {"Forward", QAccessible::PushButton},
        {"Enclosing Folder", QAccessible::PushButton},
        {"Search by name", QAccessible::EditableText},
        {"Search in", QAccessible::ComboBox},
        {"Stop Search", QAccessible::PushButton},
        {"Backups by day", QAccessible::Tree},
        {"Timeline", QAccessible::Slider},
        {"Folder contents", QAccessible::Tree},
        {"Restore Missing Files", QAccessible::CheckBox},
        {"Versions", QAccessible::PushButton},
        {"Show in File Manager", QAccessible::PushButton},
        {"Stop Restore", QAccessible::PushButton},
        {"Restore To", QAccessible::PushButton},
        {"Restore", QAccessible::PushButton},
        {"Go to /home/me", QAccessible::PushButton},
    };
    // A combo box is announced by its text; its label comes from the one it is the buddy of.
    QAccessibleInterface *scope = QAccessible::queryAccessibleInterface(named("Search in"));
    const auto labels = scope->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first().first->text(QAccessible::Name), "In:");
    for (const auto &c : cases) {
        QAccessibleInterface *found = nullptr;
        for (QAccessibleInterface *a : controls)
            if (a->object()->property("accessibleName").toString() == QLatin1String(c.name))
                found = a;
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(found->role(), c.role) << c.name;
    }
}

TEST_F(BackupsWindowKeyboardTest, TabReachesTheTimelineTheFolderAndTheButtons)
{
    window.openFolder("/home/me/Documents"); // so that Back is on
    window.selectNames({"letter.txt"});
    // The new path bar's parts are shown by the next turn of the event loop.
    ASSERT_TRUE(waitUntil([&] { return named("Go to /home/me/Documents")->isVisible(); }));
    named("Search by name")->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == named("Search by name"); }));
    QStringList order;
    for (int i = 0; i < 80; ++i) {
        press(Qt::Key_Tab);
        const QString name = QApplication::focusWidget()->accessibleName();
        if (name == "Search by name")
            break;
        order.append(name);
    }
    for (const char *name :
         {"Search in", "Backups by day", "Timeline", "Folder contents", "Restore Missing Files",
          "Versions", "Show in File Manager", "Restore To", "Restore", "Back", "Go to /home/me"})
        EXPECT_TRUE(order.contains(QLatin1String(name)))
            << name << " in " << order.join(", ").toStdString();
    // The path bar comes between the navigation buttons and the search, where it is seen.
    const qsizetype up = order.indexOf("Enclosing Folder"), crumb = order.indexOf("Go to /");
    EXPECT_TRUE(up >= 0 && crumb == up + 1) << order.join(", ").toStdString();

    // The timeline moves between backups from the keyboard.
    named("Timeline")->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == named("Timeline"); }));
    press(Qt::Key_End);
    EXPECT_EQ(window.currentBackup(), 2);
    press(Qt::Key_Up);
    EXPECT_EQ(window.currentBackup(), 1);
}

TEST_F(BackupsWindowKeyboardTest, EscClosesTheWindowFromEveryControl)
{
    for (const char *name : {"Search by name", "Search in", "Backups by day", "Timeline",
                             "Folder contents", "Restore", "Go to /home/me"}) {
        if (!window.isVisible())
            showActive();
        QWidget *control = named(QLatin1String(name));
        ASSERT_NE(control, nullptr) << name;
        control->setFocus();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == control; })) << name;
        press(Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); })) << name;
    }
}

TEST_F(BackupsWindowKeyboardTest, AShownWindowGoesAwayCleanly)
{
    // Its folder view lays itself out while it is taken down; the texts it reads must last.
    auto other = std::make_unique<BackupsWindow>(catalog, test.clock, *test.defaults,
                                                 test.workspace, test.trash);
    other->reload();
    other->show();
    ASSERT_TRUE(waitUntil([&] { return other->isVisible(); }));
    other.reset();
    SUCCEED();
}
