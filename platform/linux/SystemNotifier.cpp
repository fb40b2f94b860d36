#include "platform/SystemNotifier.h"

#include "platform/Log.h"

#include "BuildSettings.h"

#include <QCoreApplication>
#include <QDBusAbstractInterface>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QSet>
#include <QSystemTrayIcon>
#include <deque>
#include <utility>

namespace {

const QString notificationService = QStringLiteral("org.freedesktop.Notifications");
const QString defaultAction = QStringLiteral("default");

// The notification service's signals as Qt signals; constructing it asks the bus nothing.
class NotificationsInterface : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    explicit NotificationsInterface(const QDBusConnection &connection, QObject *parent)
        : QDBusAbstractInterface(notificationService,
                                 QStringLiteral("/org/freedesktop/Notifications"),
                                 "org.freedesktop.Notifications", connection, parent)
    {
        // The first notification waits for the server's capabilities; a server that hangs
        // must not keep it for long.
        setTimeout(5000);
    }

signals:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);
};

enum class Markup { Unknown, Asking, Yes, No };

} // namespace

struct SystemNotifier::Private : QObject
{
    Private(SystemNotifier &owner, Log &log) : owner(owner), log(log) {}

    SystemNotifier &owner;
    Log &log;
    QPointer<QSystemTrayIcon> fallbackIcon;
    NotificationsInterface *notifications = nullptr;
    Markup markup = Markup::Unknown;
    std::deque<std::pair<QString, QString>> waiting; // until the capabilities are known
    QSet<uint> shown;                                // ids of this program's notifications
    bool fallbackLogged = false;

    bool connectService();
    void askCapabilities();
    void send(const QString &title, const QString &body);
    void showFallback(const QString &title, const QString &body);
    void flushWaiting();
};

bool SystemNotifier::Private::connectService()
{
    if (notifications)
        return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    notifications = new NotificationsInterface(bus, this);
    connect(notifications, &NotificationsInterface::ActionInvoked, this,
            [this](uint id, const QString &) {
                // Any action of one of ours opens the details; others belong to other programs.
                if (shown.contains(id))
                    owner.activated();
            });
    connect(notifications, &NotificationsInterface::NotificationClosed, this,
            [this](uint id, uint) { shown.remove(id); });
    return true;
}

void SystemNotifier::Private::askCapabilities()
{
    markup = Markup::Asking;
    auto *watcher = new QDBusPendingCallWatcher(
        notifications->asyncCall(QStringLiteral("GetCapabilities")), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watcher;
        if (reply.isError()) {
            // No service answers: every waiting notice goes to the tray, and the next one
            // asks again, since a notification daemon may start later in the session.
            markup = Markup::Unknown;
            while (!waiting.empty()) {
                showFallback(waiting.front().first, waiting.front().second);
                waiting.pop_front();
            }
            return;
        }
        markup = reply.value().contains(QStringLiteral("body-markup")) ? Markup::Yes : Markup::No;
        flushWaiting();
    });
}

void SystemNotifier::Private::flushWaiting()
{
    while (!waiting.empty()) {
        auto [title, body] = std::move(waiting.front());
        waiting.pop_front();
        send(title, body);
    }
}

void SystemNotifier::Private::send(const QString &title, const QString &body)
{
    // A server that reads markup would take a "<" in a tool's message for a tag.
    QString text = body;
    if (markup == Markup::Yes)
        text.replace(u'&', QStringLiteral("&amp;"))
            .replace(u'<', QStringLiteral("&lt;"))
            .replace(u'>', QStringLiteral("&gt;"));
    const QVariantMap hints{
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))},
        // The desktop file's name, which the login item shares.
        {QStringLiteral("desktop-entry"), QStringLiteral(BRINDLEWICK_LOGIN_ITEM_ID)}};
    const QStringList actions{defaultAction,
                              QCoreApplication::translate("Notifier", "Show Details")};
    auto *watcher = new QDBusPendingCallWatcher(
        notifications->asyncCall(QStringLiteral("Notify"), QStringLiteral("Brindlewick"), 0u,
                                 QStringLiteral("dialog-warning"), title, text, actions, hints, -1),
        this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, title, body] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            markup = Markup::Unknown;
            showFallback(title, body);
            return;
        }
        shown.insert(reply.value());
    });
}

void SystemNotifier::Private::showFallback(const QString &title, const QString &body)
{
    if (!fallbackLogged) {
        log.write(QStringLiteral(
            "No desktop notification service answers; the status item shows the message"));
        fallbackLogged = true;
    }
    if (fallbackIcon)
        fallbackIcon->showMessage(title, body, QSystemTrayIcon::Warning);
}

SystemNotifier::SystemNotifier(Log &log) : d(std::make_unique<Private>(*this, log)) {}

SystemNotifier::~SystemNotifier() = default;

void SystemNotifier::notify(const QString &title, const QString &body)
{
    if (!d->connectService()) {
        d->showFallback(title, body);
        return;
    }
    d->waiting.emplace_back(title, body);
    if (d->markup == Markup::Unknown)
        d->askCapabilities();
    else if (d->markup != Markup::Asking)
        d->flushWaiting();
}

void SystemNotifier::setFallbackIcon(QSystemTrayIcon *icon)
{
    if (d->fallbackIcon)
        QObject::disconnect(d->fallbackIcon, &QSystemTrayIcon::messageClicked, d.get(), nullptr);
    d->fallbackIcon = icon;
    if (icon)
        QObject::connect(icon, &QSystemTrayIcon::messageClicked, d.get(), [this] { activated(); });
}

#include "SystemNotifier.moc"
