#pragma once

#include <QObject>
#include <functional>

// logind's PrepareForSleep(false) on the system bus: sent when the system has resumed.
class LogindWakeSignal : public QObject
{
    Q_OBJECT

public:
    explicit LogindWakeSignal(std::function<void()> woke);
    bool isConnected() const { return connected; }

private slots:
    void prepareForSleep(bool goingToSleep);

private:
    std::function<void()> woke;
    bool connected = false;
};
