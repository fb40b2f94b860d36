#include "statusmenu/TrayToolTip.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The start conditions' wait, as the menu's next-backup line gives it: "Next Backup: waiting
// for mains power" reads "Waiting for mains power".
QString waitIn(const QString &nextBackupLine)
{
    //: The start of the menu's next-backup line, as the scheduler words it.
    const QString label = QCoreApplication::translate("TrayToolTip", "Next Backup: ");
    //: The start of a wait in the menu's next-backup line ("waiting for mains power").
    if (!nextBackupLine.startsWith(label + QCoreApplication::translate("TrayToolTip", "waiting ")))
        return {};
    QString wait = nextBackupLine.mid(label.size());
    wait[0] = wait[0].toUpper();
    return wait;
}

} // namespace

QString trayToolTipText(const TrayState &state)
{
    using Activity = TrayState::Activity;
    if (state.activity == Activity::Running)
        return state.percent ? QCoreApplication::translate("TrayToolTip", "Backing up: %1 %")
                                   .arg(*state.percent)
                             : QCoreApplication::translate("TrayToolTip", "Backing up");
    if (state.activity == Activity::Stopping)
        return QCoreApplication::translate("TrayToolTip", "Backup stopping...");
    QStringList lines;
    if (!state.healthLine.isEmpty())
        lines.append(state.healthLine);
    else if (!state.lastBackup.isEmpty())
        lines.append(
            QCoreApplication::translate("TrayToolTip", "Last backup: %1").arg(state.lastBackup));
    else
        lines.append(QCoreApplication::translate("TrayToolTip", "No backup yet"));
    if (const QString wait = waitIn(state.nextBackupLine); !wait.isEmpty())
        lines.append(wait);
    return lines.join(QLatin1Char('\n'));
}
