// Where no notification service runs on the session bus, the status item's own message
// stands in, and clicking it is the notification's default action (the details).
#include "platform/SystemNotifier.h"
#include "tests/support/NotificationService.h"
#include "tests/support/Recorders.h"

#include <QSystemTrayIcon>
#include <gtest/gtest.h>

namespace {

TEST(NotifierFallback, TheTrayMessageStandsInForAMissingService)
{
    NotificationService bus(false);
    if (!bus.failure().isEmpty())
        GTEST_SKIP() << bus.failure().toStdString();
    CapturedLog log;
    SystemNotifier notifier(log);
    QSystemTrayIcon icon;
    notifier.setFallbackIcon(&icon);
    QStringList chosen;
    notifier.setActionHandler([&chosen](const QString &key) { chosen.append(key); });

    // A balloon has no buttons: the action offered is reached through the details.
    notifier.notify("Backup failed", "Disk unplugged.",
                    {{"choose-destination", "Choose Destination..."}});
    notifier.notify("Backup failed", "Server gone.");
    for (int i = 0; i < 100 && log.lines.isEmpty(); ++i)
        NotificationService::settle(20);
    // Said once, not once per message.
    EXPECT_EQ(log.lines, QStringList{"No desktop notification service answers; the status "
                                     "item shows the message"});
    emit icon.messageClicked();
    EXPECT_EQ(chosen, QStringList{"default"});

    // An icon that went away is simply not used.
    notifier.setFallbackIcon(nullptr);
    notifier.notify("Backup failed", "Again.");
    NotificationService::settle(200);
    emit icon.messageClicked();
    EXPECT_EQ(chosen, QStringList{"default"});
}

} // namespace
