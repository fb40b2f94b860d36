#include "tests/support/TrayPanel.h"

#include <gtest/gtest.h>

namespace {

// The real program on a panel that speaks StatusNotifierItem: its item registers with the
// panel's watcher, and its menu, read over dbusmenu, refreshes when the panel opens it.
TEST(StatusNotifierTray, TheItemRegistersWithTheWatcherAndItsMenuOpensFromIt)
{
    TrayPanel panel;
    if (!panel.failure().isEmpty())
        GTEST_SKIP() << panel.failure().toStdString();
    const QString started = panel.startProgram(QStringLiteral(BRINDLEWICK_APP), {});
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();

    const QStringList closed = panel.menuLabels();
    for (const char *command : {"Create Backup now", "Preferences...", "Quit Brindlewick"})
        EXPECT_TRUE(closed.contains(command))
            << command << " in " << closed.join(" | ").toStdString();
    EXPECT_TRUE(closed.contains("-")); // the status line before the first refresh

    // The panel opens the menu: the app refreshes it, which asks the engine for its state.
    const QStringList opened = panel.openMenu();
    EXPECT_TRUE(opened.contains("No Backup running")) << opened.join(" | ").toStdString();
}

} // namespace
