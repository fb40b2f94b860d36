#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

// A private session bus (its own dbus-daemon) with python3-dbusmock's notification service on
// it, recording every call. Constructed before anything in the process touches the session
// bus, which it then is; both processes are ended by pid when it goes.
class NotificationService
{
public:
    // withService false: the bus only, where no notification service answers.
    explicit NotificationService(bool withService = true);
    ~NotificationService();

    // Empty when it could not be set up (a reason for skipping).
    QString failure() const { return problem; }

    struct Notification
    {
        uint id = 0;
        QString title, body;
        QStringList actions; // key and label in turn
    };
    // The notifications the service was asked to show, waiting up to a few seconds, while
    // the program's event loop runs, for at least `atLeast` of them.
    QList<Notification> notifications(int atLeast = 0);
    // Lets the event loop run a little, so that anything on its way arrives.
    static void settle(int milliseconds = 300);
    void clear();
    // The user clicks the notification.
    void click(uint id);
    // The user chooses one of the notification's buttons, by its key.
    void invoke(uint id, const QString &actionKey);

private:
    QList<Notification> recorded() const;

    std::unique_ptr<QProcess> bus;
    std::unique_ptr<QProcess> service;
    QString problem;
    uint clearedCount = 0;
};
