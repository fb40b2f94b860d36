#include "app/HWAppDelegate.h"

#include "timemachine/PropertyList.h"

std::optional<QVariantList> HWAppDelegate::getDestinationInfo()
{
    if (!FoundScript)
        return std::nullopt;
    const TaskResult result =
        runScriptTask({QStringLiteral("destinationinfo"), QStringLiteral("-X")}, false);
    const std::optional<QVariantMap> document = parsePropertyListDictionary(result.output);
    if (!document)
        return std::nullopt;
    const QVariant destinations = document->value(QStringLiteral("Destinations"));
    if (destinations.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return destinations.toList();
}
