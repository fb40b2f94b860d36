/*
 * Reads one property from the system bus; no answer, or a value that is not a boolean, counts as
 * not on battery.
 */
#include "platform/SystemPowerSource.h"

#include "platform/linux/SystemBusProperty.h"

// UPower's "OnBattery".
bool SystemPowerSource::onBattery()
{
    const std::optional<QVariant> value = systemBusProperty(
        QStringLiteral("org.freedesktop.UPower"), QStringLiteral("/org/freedesktop/UPower"),
        QStringLiteral("org.freedesktop.UPower"), QStringLiteral("OnBattery"));
    return value && value->typeId() == QMetaType::Bool && value->toBool();
}
