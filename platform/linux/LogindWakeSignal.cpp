#include "platform/linux/LogindWakeSignal.h"

#include <QDBusConnection>

LogindWakeSignal::LogindWakeSignal(std::function<void()> woke) : woke(std::move(woke))
{
    // QDBusConnection takes its receivers by slot name only; there is no functor form.
    connected = QDBusConnection::systemBus().connect(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
        SLOT(prepareForSleep(bool)));
}

void LogindWakeSignal::prepareForSleep(bool goingToSleep)
{
    if (!goingToSleep && woke)
        woke();
}
