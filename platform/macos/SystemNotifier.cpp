#include "platform/SystemNotifier.h"

#include <QPointer>
#include <QSystemTrayIcon>

// Qt hands a status item's message to the system's user notifications on macOS, and tells of
// a click on it; the status item is what the notice belongs to.
struct SystemNotifier::Private
{
    QPointer<QSystemTrayIcon> icon;
    QMetaObject::Connection clicked;
};

SystemNotifier::SystemNotifier(Log &) : d(std::make_unique<Private>()) {}

SystemNotifier::~SystemNotifier()
{
    QObject::disconnect(d->clicked);
}

void SystemNotifier::notify(const QString &title, const QString &body)
{
    if (d->icon)
        d->icon->showMessage(title, body, QSystemTrayIcon::Warning);
}

void SystemNotifier::setFallbackIcon(QSystemTrayIcon *icon)
{
    QObject::disconnect(d->clicked);
    d->icon = icon;
    if (icon)
        d->clicked =
            QObject::connect(icon, &QSystemTrayIcon::messageClicked, icon, [this] { activated(); });
}
