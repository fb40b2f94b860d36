/*
 * Installs Qt's translator first and then the program's own, taken from the first folder that has
 * one for the locale. Qt asks the latest installed first, so the program's texts win where both
 * know one.
 */
#include "platform/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

QStringList translationFolders(const QString &programFolder)
{
    // Paths are only joined, not checked: a missing folder simply fails to load later.
    const QDir program(programFolder);
    return {
        program.filePath(QStringLiteral("translations")),
        program.filePath(QStringLiteral("../share/brindlewick/translations")),
        program.filePath(QStringLiteral("../Resources/translations")),
    };
}

bool installTranslations(QCoreApplication &application, const QLocale &locale,
                         const QStringList &folders)
{
    // Owned by the application: translators must live as long as any text is drawn.
    auto *qt = new QTranslator(&application);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;

    for (const QString &folder : folders) {
        auto *own = new QTranslator(&application);
        // For de_DE, brindlewick_de.qm will do as well.
        if (own->load(locale, QStringLiteral("brindlewick"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(own);
            return true;
        }
        delete own;
    }
    return false;
}
