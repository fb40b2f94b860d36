/*
 * Builds the application delegate on the test platform and gives tests short ways to find, read
 * and operate the controls of its settings window. The constructor prepares the tool's answers
 * before it builds the window, and lookups go through settingsControl, which records a failure for
 * a missing name.
 */
#pragma once

#include "app/HWAppDelegate.h"
#include "settings/SettingsWindow.h"
#include "tests/support/FakeTmutil.h"
#include "tests/support/SettingsControls.h"
#include "tests/support/TestPlatform.h"
#include "timemachine/ToolClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

// The program with the settings window built and the tool found, the way start-up leaves it
// before the window is filled: startUpReached() fills it.
class SettingsWindowTest : public testing::Test
{
protected:
    SettingsWindowTest()
    {
        controller.toolClient->setToolFound(true);
        tmutil.setDestinations(propertyListDocument("<key>Destinations</key><array/>"));
        settings().ensureBuilt();
    }

    SettingsWindow &settings() { return *controller.settingsWindow; }

    template <typename Widget = QPushButton> Widget *control(const char *name)
    {
        return settingsControl<Widget>(settings(), name);
    }
    QComboBox *list(const char *name) { return control<QComboBox>(name); }
    QCheckBox *box(const char *name) { return control<QCheckBox>(name); }
    QString text(const char *name) { return control<QLineEdit>(name)->text(); }

    // Chooses the entry with the tag as the user would.
    static void choose(QComboBox *list, qint64 tag)
    {
        const int index = list->findData(QVariant::fromValue(tag));
        // ASSERT_GE leaves only this helper, not the calling test.
        ASSERT_GE(index, 0) << "no entry with tag " << tag;
        list->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so it is
        // sent by hand.
        emit list->activated(index);
    }

    static std::vector<qint64> tags(const QComboBox *list)
    {
        std::vector<qint64> result;
        for (int index = 0; index < list->count(); ++index)
            result.push_back(list->itemData(index).toLongLong());
        return result;
    }

    static qint64 selected(const QComboBox *list) { return list->currentData().toLongLong(); }

    TestPlatform test;
    FakeTmutil tmutil;
    // Last, so that it is destroyed before the platform and the fake tool.
    HWAppDelegate controller{test.platform()};
};
