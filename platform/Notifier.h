#pragma once

#include <QList>
#include <QString>
#include <functional>

class QSystemTrayIcon;

// A button of a notification: its key comes back to the action handler when it is chosen.
struct NotificationAction
{
    QString key;
    QString label;
};

// A desktop notification: a title, one line of text and the buttons that lead to its fix.
// Clicking the notification itself is the default action; choosing either runs the action
// handler with the action's key.
class Notifier
{
public:
    // The key of a click on the notification itself (the freedesktop name).
    static inline const QString defaultAction = QStringLiteral("default");
    using ActionHandler = std::function<void(const QString &key)>;

    virtual ~Notifier() = default;
    virtual void notify(const QString &title, const QString &body,
                        const QList<NotificationAction> &actions) = 0;
    void notify(const QString &title, const QString &body) { notify(title, body, {}); }
    // Where the desktop offers no notification service, the status item's own message
    // stands in (a click on it is the default action); the item may go away at any time.
    virtual void setFallbackIcon(QSystemTrayIcon *icon) = 0;
    void setActionHandler(ActionHandler handler) { actionHandler = std::move(handler); }

protected:
    void actionChosen(const QString &key) const
    {
        if (actionHandler)
            actionHandler(key);
    }

private:
    ActionHandler actionHandler;
};
