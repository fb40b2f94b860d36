#pragma once

#include <QString>

// Where the system's native preferences store is an INI file (Linux), its path, so that the
// store can check the file before the INI reader sees it or a write replaces it. Empty where
// the system keeps the store itself (macOS).
QString nativeSettingsIniPath(const QString &organization, const QString &application);
