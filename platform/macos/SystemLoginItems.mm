#include "platform/SystemLoginItems.h"

#import <Foundation/Foundation.h>
#import <ServiceManagement/ServiceManagement.h>

// The app itself is the login item (macOS 13's main app service): no helper bundle. The
// system knows it by the bundle's identifier, so any other identifier is refused, as is a
// program started outside its bundle, which has none.
namespace {

bool isThisBundle(const QString &identifier)
{
    NSString *own = [[NSBundle mainBundle] bundleIdentifier];
    return !identifier.isEmpty() && own && identifier == QString::fromNSString(own);
}

} // namespace

// The status afterwards is the answer: registering an app that is registered already, or
// unregistering one that is not, may report an error although the item is as asked.
bool SystemLoginItems::setEnabled(const QString &identifier, bool enabled)
{
    if (!isThisBundle(identifier))
        return false;
    SMAppService *service = [SMAppService mainAppService];
    if (enabled) {
        [service registerAndReturnError:nil];
        // Where the user has turned the app off under Login Items, the system keeps it
        // registered until they allow it there: that page is opened for them, and the
        // settings window says so.
        if (service.status == SMAppServiceStatusRequiresApproval) {
            [SMAppService openSystemSettingsLoginItems];
            return true;
        }
        return service.status == SMAppServiceStatusEnabled;
    }
    if (service.status != SMAppServiceStatusNotRegistered &&
        service.status != SMAppServiceStatusNotFound)
        [service unregisterAndReturnError:nil];
    return service.status == SMAppServiceStatusNotRegistered ||
           service.status == SMAppServiceStatusNotFound;
}

LoginItemState SystemLoginItems::state(const QString &identifier)
{
    if (!isThisBundle(identifier))
        return LoginItemState::Unknown;
    switch ([SMAppService mainAppService].status) {
    case SMAppServiceStatusEnabled:
        return LoginItemState::Enabled;
    case SMAppServiceStatusRequiresApproval:
        return LoginItemState::AwaitingApproval;
    case SMAppServiceStatusNotRegistered:
    case SMAppServiceStatusNotFound:
        return LoginItemState::Disabled;
    }
    return LoginItemState::Unknown;
}
