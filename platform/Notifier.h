#pragma once

#include <QString>
#include <functional>

class QSystemTrayIcon;

// A desktop notification: a title and one line of text; clicking it runs the activation
// handler.
class Notifier
{
public:
    virtual ~Notifier() = default;
    virtual void notify(const QString &title, const QString &body) = 0;
    // Where the desktop offers no notification service, the status item's own message
    // stands in; the item may go away at any time.
    virtual void setFallbackIcon(QSystemTrayIcon *icon) = 0;
    void setActivationHandler(std::function<void()> handler)
    {
        activationHandler = std::move(handler);
    }

protected:
    void activated() const
    {
        if (activationHandler)
            activationHandler();
    }

private:
    std::function<void()> activationHandler;
};
