#include "platform/SystemNetworkState.h"

#include "platform/linux/SystemBusProperty.h"

namespace {
// NetworkManager's NMMetered values that mean the user pays by the byte.
constexpr uint meteredYes = 1;
constexpr uint meteredGuessYes = 3;
} // namespace

struct SystemNetworkState::Private
{
};

SystemNetworkState::SystemNetworkState() = default;
SystemNetworkState::~SystemNetworkState() = default;

// NetworkManager's "Metered", which describes the connection that carries the default route.
bool SystemNetworkState::metered()
{
    const std::optional<QVariant> value = systemBusProperty(
        QStringLiteral("org.freedesktop.NetworkManager"),
        QStringLiteral("/org/freedesktop/NetworkManager"),
        QStringLiteral("org.freedesktop.NetworkManager"), QStringLiteral("Metered"));
    if (!value || value->typeId() != QMetaType::UInt)
        return false;
    const uint metered = value->toUInt();
    return metered == meteredYes || metered == meteredGuessYes;
}
