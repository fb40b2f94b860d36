#include "platform/SystemSleepMonitor.h"

#import <AppKit/AppKit.h>

// The workspace's did-wake notice, delivered on the main queue.
struct SystemSleepMonitor::Private
{
    std::function<void()> handler;
    id observer = nil;
};

SystemSleepMonitor::SystemSleepMonitor() : d(std::make_unique<Private>()) {}

SystemSleepMonitor::~SystemSleepMonitor()
{
    if (!d->observer)
        return;
    [[[NSWorkspace sharedWorkspace] notificationCenter] removeObserver:d->observer];
    [d->observer release];
}

void SystemSleepMonitor::onWake(std::function<void()> handler)
{
    d->handler = std::move(handler);
    if (d->observer)
        return;
    Private *state = d.get();
    // Built without automatic reference counting: the observer token is kept by hand.
    d->observer = [[[[NSWorkspace sharedWorkspace] notificationCenter]
        addObserverForName:NSWorkspaceDidWakeNotification
                    object:nil
                     queue:[NSOperationQueue mainQueue]
                usingBlock:^(NSNotification *) {
                  if (state->handler)
                      state->handler();
                }] retain];
}
