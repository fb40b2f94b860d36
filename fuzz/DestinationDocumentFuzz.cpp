// The reading of whatever `destinationinfo -X` printed, down to the fields the panel shows.
#include "timemachine/PropertyList.h"
#include "timemachine/ToolDocuments.h"

#include <cstddef>
#include <cstdint>

// Takes each input as the tool's whole output. Input that gives no list ends the run early, and
// the values read are discarded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The explicit length keeps zero bytes inside the input.
    const QByteArray output(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QVariantList> destinations = destinationsFromToolOutput(output);
    if (!destinations)
        return 0;
    // An entry that is no map turns into an empty one, and a missing key into an empty string.
    for (const QVariant &entry : *destinations) {
        const QVariantMap destination = entry.toMap();
        for (const QString &key : {QStringLiteral("Name"), QStringLiteral("Kind"),
                                   QStringLiteral("ID"), QStringLiteral("URL")})
            (void)destination.value(key).toString();
        (void)propertyListInteger(destination.value(QStringLiteral("LastDestination")));
    }
    return 0;
}
