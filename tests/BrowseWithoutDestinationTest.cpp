// "Browse Backups..." with no destination set: nothing to browse, and the alert that says so
// leads to the destination dialog rather than to a terminal. Real widgets offscreen, a
// fixture tool that answers as the stand-in does.
#include "app/HWAppDelegate.h"
#include "settings/SettingsWindow.h"
#include "statusmenu/StatusMenu.h"
#include "timemachine/ToolClient.h"
#include "backups/BackupsWindow.h"
#include "settings/DestinationDialog.h"
#include "tests/support/EventWait.h"
#include "tests/support/FakeTmutil.h"
#include "tests/support/TestPlatform.h"

#include <QApplication>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

QString setupTool()
{
    return QStringLiteral(BRINDLEWICK_FIXTURES_DIR "/tmutil-setup");
}

template <typename W> QList<W *> visible()
{
    QList<W *> found;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<W *>(widget); w && w->isVisible())
            found.append(w);
    return found;
}

QAction *browseCommand(const HWAppDelegate &controller)
{
    for (QAction *item : controller.statusMenu->menu().actions())
        if (item->text() == QLatin1String("Browse Backups..."))
            return item;
    return nullptr;
}

TEST(BrowseWithoutDestination, TheAlertOffersTheDestinationDialog)
{
    TestPlatform test;
    FakeTmutil tmutil;
    tmutil.setDestinations(propertyListDocument("<key>Destinations</key><array/>"));
    Platform platform = test.platform();
    platform.tmutilPath = setupTool();
    platform.toolIsStandIn = true;
    HWAppDelegate controller(platform);
    controller.toolClient->setToolFound(true);
    controller.settingsWindow->ensureBuilt();
    controller.loadMainInterface();
    QAction *browse = browseCommand(controller);
    ASSERT_TRUE(browse);

    // Cancel: nothing opens.
    test.alert.answerNext(Alert::AlternateButton);
    browse->trigger();
    ASSERT_EQ(test.alert.shown.size(), 1u);
    const AlertSpec &said = test.alert.shown[0];
    EXPECT_EQ(said.message, "No backup destination is set up");
    EXPECT_EQ(said.defaultButton, "Choose Destination...");
    EXPECT_EQ(said.alternateButton, "Cancel");
    EXPECT_FALSE(said.informativeText.contains("tmutil"));
    EXPECT_TRUE(visible<BackupsWindow>().isEmpty());
    EXPECT_TRUE(visible<DestinationDialog>().isEmpty());

    // Choose Destination...: the dialog, over the Info pane; still no backups window.
    test.alert.answerNext(Alert::DefaultButton);
    browse->trigger();
    ASSERT_EQ(test.alert.shown.size(), 2u);
    EXPECT_TRUE(waitUntil([] { return visible<DestinationDialog>().size() == 1; }));
    auto *tabs = controller.settingsWindow->widget()->findChild<QTabWidget *>();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->currentWidget()->objectName(), "infoTab");
    EXPECT_TRUE(visible<BackupsWindow>().isEmpty());
    for (DestinationDialog *dialog : visible<DestinationDialog>())
        dialog->reject();

    // With a destination the window opens at once, without a question.
    tmutil.setDestinations(propertyListDocument(
        "<key>Destinations</key><array><dict><key>ID</key><string>D</string></dict></array>"));
    browse->trigger();
    EXPECT_EQ(test.alert.shown.size(), 2u);
    EXPECT_EQ(visible<BackupsWindow>().size(), 1);
}

} // namespace
