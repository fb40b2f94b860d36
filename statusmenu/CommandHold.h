#pragma once

#include <QAction>
#include <QDateTime>
#include <QObject>
#include <QPointer>

class Clock;

// Keeps the status menu's start/cancel command from changing meaning under the pointer: a
// click within a second of its text changing while the menu is open does nothing (the click
// meant to cancel a backup that just ended must not start a new one). A change made while
// the menu was closed is seen whole when it opens, and holds nothing.
class CommandHold : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 holdMilliseconds = 1000;

    CommandHold(QAction &command, const Clock &clock, QObject *parent = nullptr);

    // The menu opens (after its items were validated) and closes.
    void menuOpened();
    void menuClosed();
    // Whether a click now may do what the command says.
    bool mayAct() const;

private:
    void commandChanged();

    QPointer<QAction> command;
    const Clock &clock;
    bool open = false;
    QString seenText;
    QDateTime changedAt; // invalid: no change while open
};
