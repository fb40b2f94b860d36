#pragma once

#include "platform/Notifier.h"

#include <memory>

class Log;

// The desktop's own notifications: the freedesktop notification service on Linux, the
// user notifications of the system on macOS.
class SystemNotifier final : public Notifier
{
public:
    explicit SystemNotifier(Log &log);
    ~SystemNotifier() override;
    using Notifier::notify;
    void notify(const QString &title, const QString &body,
                const QList<NotificationAction> &actions) override;
    void setFallbackIcon(QSystemTrayIcon *icon) override;

    struct Private;

private:
    std::unique_ptr<Private> d;
};
