#include "platform/SystemNotifier.h"

#include "platform/Log.h"

#include "BuildSettings.h"

#include <QCoreApplication>
#include <QDBusAbstractInterface>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QHash>
#include <QPointer>
#include <QSystemTrayIcon>
#include <deque>
#include <utility>

namespace {

const QString notificationService = QStringLiteral("org.freedesktop.Notifications");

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

struct Notice
{
    QString title, body;
    QList<NotificationAction> actions;
};

} // namespace

struct SystemNotifier::Private : QObject
{
    Private(SystemNotifier &owner, Log &log) : owner(owner), log(log) {}

    SystemNotifier &owner;
    Log &log;
    QPointer<QSystemTrayIcon> fallbackIcon;
    NotificationsInterface *notifications = nullptr;
    Markup markup = Markup::Unknown;
    std::deque<Notice> waiting; // until the capabilities are known
    // This program's notifications by id, with the keys of their actions.
    QHash<uint, QStringList> shown;
    // A choice can come in before the answer that gives its notification's id: held until
    // the notifications on their way have their ids.
    int sending = 0;
    QList<std::pair<uint, QString>> early;
    bool fallbackLogged = false;

    bool connectService();
    void askCapabilities();
    void send(const Notice &notice);
    void showFallback(const Notice &notice);
    void flushWaiting();
    void chosen(uint id, const QString &key);
};

void SystemNotifier::Private::chosen(uint id, const QString &key)
{
    // Others' notifications, and keys that were never offered, are not ours to act on.
    const auto found = shown.constFind(id);
    if (found != shown.cend()) {
        if (found->contains(key))
            owner.actionChosen(key);
    } else if (sending > 0) {
        early.append({id, key});
    }
}

bool SystemNotifier::Private::connectService()
{
    if (notifications)
        return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    notifications = new NotificationsInterface(bus, this);
    connect(notifications, &NotificationsInterface::ActionInvoked, this,
            [this](uint id, const QString &key) { chosen(id, key); });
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
                showFallback(waiting.front());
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
        const Notice notice = std::move(waiting.front());
        waiting.pop_front();
        send(notice);
    }
}

void SystemNotifier::Private::send(const Notice &notice)
{
    // A server that reads markup would take a "<" in a tool's message for a tag.
    QString text = notice.body;
    if (markup == Markup::Yes)
        text.replace(u'&', QStringLiteral("&amp;"))
            .replace(u'<', QStringLiteral("&lt;"))
            .replace(u'>', QStringLiteral("&gt;"));
    const QVariantMap hints{
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))},
        // The desktop file's name, which the login item shares.
        {QStringLiteral("desktop-entry"), QStringLiteral(BRINDLEWICK_LOGIN_ITEM_ID)}};
    // Key and label in turn; the default action is a click on the notification itself.
    QStringList actions{Notifier::defaultAction,
                        QCoreApplication::translate("Notifier", "Show Details")};
    QStringList keys{Notifier::defaultAction};
    for (const NotificationAction &action : notice.actions) {
        actions << action.key << action.label;
        keys << action.key;
    }
    auto *watcher = new QDBusPendingCallWatcher(
        notifications->asyncCall(QStringLiteral("Notify"), QStringLiteral("Brindlewick"), 0u,
                                 QStringLiteral("dialog-warning"), notice.title, text, actions,
                                 hints, -1),
        this);
    ++sending;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, notice, keys] {
        watcher->deleteLater();
        --sending;
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            markup = Markup::Unknown;
            showFallback(notice);
        } else {
            shown.insert(reply.value(), keys);
        }
        const QList<std::pair<uint, QString>> held = std::exchange(early, {});
        for (const auto &[id, key] : held)
            chosen(id, key);
    });
}

void SystemNotifier::Private::showFallback(const Notice &notice)
{
    if (!fallbackLogged) {
        log.write(QStringLiteral(
            "No desktop notification service answers; the status item shows the message"));
        fallbackLogged = true;
    }
    if (fallbackIcon)
        fallbackIcon->showMessage(notice.title, notice.body, QSystemTrayIcon::Warning);
}

SystemNotifier::SystemNotifier(Log &log) : d(std::make_unique<Private>(*this, log)) {}

SystemNotifier::~SystemNotifier() = default;

void SystemNotifier::notify(const QString &title, const QString &body,
                            const QList<NotificationAction> &actions)
{
    Notice notice{title, body, actions};
    if (!d->connectService()) {
        d->showFallback(notice);
        return;
    }
    d->waiting.push_back(std::move(notice));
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
        // A balloon has no buttons: a click on it is the default action.
        QObject::connect(icon, &QSystemTrayIcon::messageClicked, d.get(),
                         [this] { actionChosen(defaultAction); });
}

#include "SystemNotifier.moc"
