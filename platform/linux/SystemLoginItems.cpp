#include "platform/SystemLoginItems.h"

#include "platform/linux/AutostartProgram.h"
#include "platform/linux/DesktopEntryQuoting.h"

#include "BuildSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

// Login items are XDG autostart entries: $XDG_CONFIG_HOME/autostart/<identifier>.desktop.
namespace {

QString autostartFolder()
{
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base directory rules say.
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString base = QDir::isAbsolutePath(configHome)
                             ? configHome
                             : QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/autostart");
}

bool writeEntry(const QString &folder, const QString &path)
{
    if (!QDir().mkpath(folder))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString program = autostartProgram(QCoreApplication::applicationFilePath(),
                                             QStringLiteral(BRINDLEWICK_INSTALLED_PROGRAM));
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Brindlewick\n"
                                         "Comment=Decide when your backups run, and start them\n"
                                         // As in the launcher's entry: a desktop entry carries
                                         // its own translations.
                                         "Comment[de]=Legen Sie fest, wann Ihre Sicherungen "
                                         "laufen, und starten Sie sie\n"
                                         "Comment[fr]=Décidez quand vos sauvegardes ont lieu, "
                                         "et lancez-les\n"
                                         "Icon=org.brindlewick.Brindlewick\n"
                                         "Exec=%1\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(desktopExecArgument(program));
    file.write(entry.toUtf8());
    return file.commit();
}

bool removeEntry(const QString &path)
{
    QFile file(path);
    return !file.exists() || file.remove();
}

// The identifier names a file in the autostart folder and nothing else.
bool isFileName(const QString &identifier)
{
    return !identifier.isEmpty() && !identifier.contains(u'/') && !identifier.contains(QChar(0));
}

QString entryPath(const QString &identifier)
{
    return autostartFolder() + u'/' + identifier + QStringLiteral(".desktop");
}

} // namespace

bool SystemLoginItems::setEnabled(const QString &identifier, bool enabled)
{
    if (!isFileName(identifier))
        return false;
    const QString path = entryPath(identifier);
    return enabled ? writeEntry(autostartFolder(), path) : removeEntry(path);
}

// An entry the user turned off in the desktop's settings (Hidden=true) still counts as there:
// the desktop owns that switch.
LoginItemState SystemLoginItems::state(const QString &identifier)
{
    if (!isFileName(identifier))
        return LoginItemState::Unknown;
    return QFile::exists(entryPath(identifier)) ? LoginItemState::Enabled
                                                : LoginItemState::Disabled;
}
