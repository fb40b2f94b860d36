#pragma once

#include "app/HWAppDelegate.h"
#include "timemachine/ToolClient.h"
#include "tests/support/FakeTmutil.h"
#include "tests/support/TestPlatform.h"

#include <QPushButton>
#include <gtest/gtest.h>

// A controller with the settings window loaded and the tool found, the way start-up leaves
// it before the window is filled.
class SettingsWindowTest : public testing::Test
{
protected:
    SettingsWindowTest()
    {
        controller.toolClient->setToolFound(true);
        tmutil.setDestinations(propertyListDocument("<key>Destinations</key><array/>"));
        controller.loadSettingsWindow();
        controller.timeFormatter = std::make_unique<TimeFormatter>();
        controller.dateFormatter = std::make_unique<DateFormatter>(test.clock);
        controller.byteFormatter = std::make_unique<ByteFormatter>();
    }

    template <typename Widget = QPushButton> Widget *control(const char *name)
    {
        auto *widget = controller.window()->findChild<Widget *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Chooses the entry with the tag as the user would.
    static void choose(QComboBox *list, qint64 tag)
    {
        const int index = list->findData(QVariant::fromValue(tag));
        ASSERT_GE(index, 0) << "no entry with tag " << tag;
        list->setCurrentIndex(index);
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
    HWAppDelegate controller{test.platform()};
};
