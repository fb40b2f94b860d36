#include "app/HWAppDelegate.h"

#include "timemachine/ToolGate.h"

#include "platform/Clock.h"
#include "timemachine/PropertyList.h"
#include "timemachine/ToolDocuments.h"

std::optional<QVariantList> HWAppDelegate::getDestinationInfo()
{
    // A tool that hung is left alone for a while: the panel keeps what it shows.
    if (!FoundScript || !toolGate->allowsQuery(platform.clock.now()))
        return std::nullopt;
    const TaskResult result =
        runScriptTask({QStringLiteral("destinationinfo"), QStringLiteral("-X")}, false);
    return destinationsFromOutput(result.output);
}

std::optional<QVariantList> HWAppDelegate::destinationsFromOutput(const QByteArray &output)
{
    return destinationsFromToolOutput(output);
}
