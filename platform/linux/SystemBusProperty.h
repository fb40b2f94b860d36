#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// One property of a service on the system bus, or nothing when the bus, the service or the
// property is missing or the answer does not come within a quarter of a second: the
// scheduler asks on the main thread and must not freeze behind a hung service.
std::optional<QVariant> systemBusProperty(const QString &service, const QString &path,
                                          const QString &interface, const QString &name);
