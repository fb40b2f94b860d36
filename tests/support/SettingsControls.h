#pragma once

#include "settings/SettingsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

// The named control of a built settings window; null (and a failure) when it has none.
template <typename Widget = QPushButton>
Widget *settingsControl(const SettingsWindow &settings, const char *name)
{
    QWidget *window = settings.widget();
    EXPECT_NE(window, nullptr) << "the settings window is not built";
    auto *widget = window ? window->findChild<Widget *>(QLatin1String(name)) : nullptr;
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}
