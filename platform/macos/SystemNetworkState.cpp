#include "platform/SystemNetworkState.h"

#include <Network/Network.h>
#include <atomic>
#include <dispatch/dispatch.h>

// The network path monitor reports on its own queue as paths change; the scheduler reads the
// latest report without waiting. Until the first one arrives the network counts as unmetered.
struct SystemNetworkState::Private
{
    nw_path_monitor_t monitor = nullptr;
    dispatch_queue_t queue = nullptr;
    std::atomic<bool> metered{false};
};

SystemNetworkState::SystemNetworkState() : d(std::make_unique<Private>())
{
    d->queue = dispatch_queue_create("org.brindlewick.network-state", DISPATCH_QUEUE_SERIAL);
    d->monitor = nw_path_monitor_create();
    Private *state = d.get();
    // "Expensive" is a cellular link or a hotspot; "constrained" is the user's Low Data Mode.
    nw_path_monitor_set_update_handler(d->monitor, ^(nw_path_t path) {
      state->metered = nw_path_is_expensive(path) || nw_path_is_constrained(path);
    });
    nw_path_monitor_set_queue(d->monitor, d->queue);
    nw_path_monitor_start(d->monitor);
}

SystemNetworkState::~SystemNetworkState()
{
    nw_path_monitor_cancel(d->monitor);
    // Waits for a report that is running now, so that none touches the state after this.
    dispatch_sync_f(d->queue, nullptr, [](void *) {});
    nw_release(d->monitor);
    dispatch_release(d->queue);
}

bool SystemNetworkState::metered()
{
    return d->metered;
}
