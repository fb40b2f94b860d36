#include "statusmenu/TrayToolTip.h"

#include <QStringList>

namespace {

// The start conditions' wait, as the menu's next-backup line gives it: "Next Backup: waiting
// for mains power" reads "Waiting for mains power".
QString waitIn(const QString &nextBackupLine)
{
    const QString label = QStringLiteral("Next Backup: ");
    if (!nextBackupLine.startsWith(label + QStringLiteral("waiting ")))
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
        return state.percent ? QStringLiteral("Backing up: %1 %").arg(*state.percent)
                             : QStringLiteral("Backing up");
    if (state.activity == Activity::Stopping)
        return QStringLiteral("Backup stopping...");
    QStringList lines;
    if (!state.healthLine.isEmpty())
        lines.append(state.healthLine);
    else if (!state.lastBackup.isEmpty())
        lines.append(QStringLiteral("Last backup: %1").arg(state.lastBackup));
    else
        lines.append(QStringLiteral("No backup yet"));
    if (const QString wait = waitIn(state.nextBackupLine); !wait.isEmpty())
        lines.append(wait);
    return lines.join(QLatin1Char('\n'));
}
