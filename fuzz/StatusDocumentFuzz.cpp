// The status query's reading of whatever `status -X` printed.
#include "timemachine/LastResult.h"
#include "timemachine/ToolDocuments.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray output(reinterpret_cast<const char *>(data), qsizetype(size));
    const QVariantMap record = backupStatusFromToolOutput(output);
    // The menu reads these entries; touching them walks whatever the record holds.
    (void)record.value(QStringLiteral("Percent")).toDouble();
    (void)record.value(QStringLiteral("Progress")).toMap().size();
    const QDateTime now(QDate(2026, 6, 15), QTime(10, 0));
    if (const auto result = readLastResult(record.value(QStringLiteral("LastResult")), now))
        (void)result->message.size();
    return 0;
}
