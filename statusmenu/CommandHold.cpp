#include "statusmenu/CommandHold.h"

#include "platform/Clock.h"

CommandHold::CommandHold(QAction &command, const Clock &clock, QObject *parent)
    : QObject(parent), command(&command), clock(clock), seenText(command.text())
{
    connect(&command, &QAction::changed, this, &CommandHold::commandChanged);
}

void CommandHold::menuOpened()
{
    open = true;
    if (command)
        seenText = command->text();
}

void CommandHold::menuClosed()
{
    // The click that closed the menu comes after this: the hold stays until it has passed.
    open = false;
}

bool CommandHold::mayAct() const
{
    if (!changedAt.isValid())
        return true;
    const qint64 since = changedAt.msecsTo(clock.now());
    // A clock set back must not hold the command for good.
    return since < 0 || since >= holdMilliseconds;
}

void CommandHold::commandChanged()
{
    if (!command || command->text() == seenText)
        return;
    seenText = command->text();
    if (open)
        changedAt = clock.now();
}
