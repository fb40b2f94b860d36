#pragma once

#include <QLocale>
#include <QStringList>

class QCoreApplication;

// The folders the program's compiled translations may lie in, nearest first: beside the program
// in a build tree, the data folder of an installed program, a macOS bundle's resources.
QStringList translationFolders(const QString &programFolder);

// Loads Qt's own texts and the program's for the locale and installs them in the application.
// Returns whether a translation of the program's own texts was found (English needs none).
bool installTranslations(QCoreApplication &application, const QLocale &locale,
                         const QStringList &folders);
