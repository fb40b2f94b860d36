#include "platform/SystemNetworkState.h"

#include <Network/Network.h>
#include <atomic>
#include <dispatch/dispatch.h>
#include <memory>

// The network path monitor reports on its own queue as paths change; the scheduler reads the
// latest report without waiting. Until the first one arrives the network counts as unmetered.
// The report lands in state that the update handler shares (the block holds its own
// reference), so that a report still under way when this object goes touches nothing freed:
// cancelling is asynchronous and the monitor may run its handler once more after it.
struct SystemNetworkState::Private
{
    std::shared_ptr<std::atomic<bool>> metered = std::make_shared<std::atomic<bool>>(false);
    nw_path_monitor_t monitor = nullptr;
    dispatch_queue_t queue = nullptr;
};

SystemNetworkState::SystemNetworkState() : d(std::make_unique<Private>())
{
    d->queue = dispatch_queue_create("org.brindlewick.network-state", DISPATCH_QUEUE_SERIAL);
    d->monitor = nw_path_monitor_create();
    const std::shared_ptr<std::atomic<bool>> metered = d->metered;
    // "Expensive" is a cellular link or a hotspot; "constrained" is the user's Low Data Mode.
    nw_path_monitor_set_update_handler(d->monitor, ^(nw_path_t path) {
      metered->store(nw_path_is_expensive(path) || nw_path_is_constrained(path));
    });
    nw_path_monitor_set_queue(d->monitor, d->queue);
    nw_path_monitor_start(d->monitor);
}

SystemNetworkState::~SystemNetworkState()
{
    // The monitor keeps its handler and queue until it has finished cancelling; the
    // releases here are this object's references only.
    nw_path_monitor_cancel(d->monitor);
    nw_release(d->monitor);
    dispatch_release(d->queue);
}

bool SystemNetworkState::metered()
{
    return d->metered->load();
}
