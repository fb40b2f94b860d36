#pragma once

#include <QSettings>

// The form of the user's standard preferences store on this system. Where it is the INI
// form, the store checks that the file reads back whole before writing to it.
QSettings::Format userSettingsFormat();
