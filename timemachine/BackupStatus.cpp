#include "app/HWAppDelegate.h"

#include "timemachine/ToolGate.h"

#include "platform/Clock.h"
#include "timemachine/PropertyList.h"
#include "timemachine/ToolDocuments.h"

std::optional<QVariantMap> HWAppDelegate::BackupStatus()
{
    if (!FoundScript)
        return std::nullopt;
    // A tool that hung is left alone for a while; meanwhile nothing is known to run. Such a
    // record, like one of a query that ran into its bound, is no answer: it shows as idle,
    // but nothing may take it for a backup's end.
    const QVariantMap noAnswer{{QStringLiteral("Status"), QStringLiteral("Idle")},
                               {QStringLiteral("NoAnswer"), true}};
    if (!toolGate->allowsQuery(platform.clock.now()))
        return noAnswer;
    const TaskResult result =
        runScriptTask({QStringLiteral("status"), QStringLiteral("-X")}, false);
    if (result.timedOut || !result.started)
        return noAnswer;
    return backupStatusFromOutput(result.output);
}

QVariantMap HWAppDelegate::backupStatusFromOutput(const QByteArray &output)
{
    return backupStatusFromToolOutput(output);
}
