#include "platform/SystemNotifier.h"

#include "platform/Log.h"

#include <QPointer>
#include <QStringList>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#import <Foundation/Foundation.h>
#import <UserNotifications/UserNotifications.h>

// Notices go to the system's user notifications under the app bundle's identifier. The system
// answers on queues of its own: every answer is carried to the main queue, where this state
// is read and written, and the state is shared with the blocks and the delegate so that an
// answer arriving after the notifier has gone finds it still there and does nothing.
namespace {

enum class Permission { NotAsked, Asking, Asked };

struct Notice
{
    QString title, body;
    QList<NotificationAction> actions;
};

struct Shared
{
    std::function<void(const QString &)> chosen; // empty once the notifier has gone
    Log *log = nullptr;
    Permission permission = Permission::NotAsked;
    std::vector<Notice> waiting; // until the user has answered
    // The sets of buttons registered with the centre so far, by name.
    std::vector<std::pair<QString, QList<NotificationAction>>> categories;
};

// The system shows a notification's buttons through a category registered beforehand: one
// per set of buttons, named after their keys. Registering replaces the whole list, so every
// set known so far is registered again with the new one.
NSString *categoryFor(UNUserNotificationCenter *center, Shared &shared,
                      const QList<NotificationAction> &actions)
{
    if (actions.isEmpty())
        return nil;
    QStringList keys;
    for (const NotificationAction &action : actions)
        keys << action.key;
    const QString name = keys.join(u'+');
    for (const auto &known : shared.categories)
        if (known.first == name)
            return name.toNSString();
    shared.categories.emplace_back(name, actions);
    NSMutableSet<UNNotificationCategory *> *all = [NSMutableSet set];
    for (const auto &[categoryName, categoryActions] : shared.categories) {
        NSMutableArray<UNNotificationAction *> *buttons = [NSMutableArray array];
        for (const NotificationAction &action : categoryActions)
            [buttons addObject:[UNNotificationAction
                                   actionWithIdentifier:action.key.toNSString()
                                                  title:action.label.toNSString()
                                                options:UNNotificationActionOptionForeground]];
        [all addObject:[UNNotificationCategory categoryWithIdentifier:categoryName.toNSString()
                                                              actions:buttons
                                                    intentIdentifiers:@[]
                                                              options:UNNotificationCategoryOptionNone]];
    }
    [center setNotificationCategories:all];
    return name.toNSString();
}

void post(UNUserNotificationCenter *center, const std::shared_ptr<Shared> &shared,
          const Notice &notice)
{
    UNMutableNotificationContent *content = [[UNMutableNotificationContent alloc] init];
    content.title = notice.title.toNSString();
    content.body = notice.body.toNSString();
    if (NSString *category = categoryFor(center, *shared, notice.actions))
        content.categoryIdentifier = category;
    UNNotificationRequest *request =
        [UNNotificationRequest requestWithIdentifier:[[NSUUID UUID] UUIDString]
                                             content:content
                                             trigger:nil];
    [content release];
    const std::shared_ptr<Shared> state = shared;
    [center addNotificationRequest:request
             withCompletionHandler:^(NSError *error) {
               if (!error)
                   return;
               const QString reason = QString::fromNSString(error.localizedDescription);
               dispatch_async(dispatch_get_main_queue(), ^{
                 if (state->chosen && state->log)
                     state->log->write(QStringLiteral("Notification not shown: %1").arg(reason));
               });
             }];
}

} // namespace

// Clicks on the app's notices; notices are shown even while the app is the active one, which
// a menu-bar app often is when a backup fails.
@interface BrindlewickNotificationDelegate : NSObject <UNUserNotificationCenterDelegate> {
@public
    std::shared_ptr<Shared> shared;
}
@end

@implementation BrindlewickNotificationDelegate

- (void)userNotificationCenter:(UNUserNotificationCenter *)center
       willPresentNotification:(UNNotification *)notification
         withCompletionHandler:(void (^)(UNNotificationPresentationOptions))completionHandler
{
    completionHandler(UNNotificationPresentationOptionBanner |
                      UNNotificationPresentationOptionList);
}

- (void)userNotificationCenter:(UNUserNotificationCenter *)center
    didReceiveNotificationResponse:(UNNotificationResponse *)response
             withCompletionHandler:(void (^)(void))completionHandler
{
    // Dismissing is no choice; a click on the notice itself is the default action.
    if (![response.actionIdentifier isEqualToString:UNNotificationDismissActionIdentifier]) {
        const QString key =
            [response.actionIdentifier isEqualToString:UNNotificationDefaultActionIdentifier]
                ? Notifier::defaultAction
                : QString::fromNSString(response.actionIdentifier);
        const std::shared_ptr<Shared> state = shared;
        dispatch_async(dispatch_get_main_queue(), ^{
          if (state->chosen)
              state->chosen(key);
        });
    }
    completionHandler();
}

@end

struct SystemNotifier::Private
{
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    // Nil for a program started outside its bundle: the system's centre refuses (raises)
    // there, and the status item's message stands in.
    UNUserNotificationCenter *center = nil;
    BrindlewickNotificationDelegate *delegate = nil;
    QPointer<QSystemTrayIcon> icon;
    QMetaObject::Connection iconClicked;
};

SystemNotifier::SystemNotifier(Log &log) : d(std::make_unique<Private>())
{
    d->shared->log = &log;
    d->shared->chosen = [this](const QString &key) { actionChosen(key); };
    if (![[NSBundle mainBundle] bundleIdentifier])
        return;
    // Built without automatic reference counting: what is kept is retained by hand.
    d->center = [[UNUserNotificationCenter currentNotificationCenter] retain];
    d->delegate = [[BrindlewickNotificationDelegate alloc] init];
    d->delegate->shared = d->shared;
    d->center.delegate = d->delegate; // the centre does not retain its delegate
}

SystemNotifier::~SystemNotifier()
{
    QObject::disconnect(d->iconClicked);
    d->shared->chosen = {};
    d->shared->waiting.clear();
    if (!d->center)
        return;
    if (d->center.delegate == d->delegate)
        d->center.delegate = nil;
    [d->delegate release];
    [d->center release];
}

void SystemNotifier::notify(const QString &title, const QString &body,
                            const QList<NotificationAction> &actions)
{
    if (!d->center) {
        if (d->icon)
            d->icon->showMessage(title, body, QSystemTrayIcon::Warning);
        return;
    }
    Shared &shared = *d->shared;
    if (shared.permission == Permission::Asked) {
        post(d->center, d->shared, {title, body, actions});
        return;
    }
    // The user is asked once, at the first notice, which waits for the answer; later notices
    // are simply posted, so that a permission given later in the system's settings counts.
    shared.waiting.push_back({title, body, actions});
    if (shared.permission == Permission::Asking)
        return;
    shared.permission = Permission::Asking;
    const std::shared_ptr<Shared> state = d->shared;
    UNUserNotificationCenter *center = d->center;
    [center retain]; // released by the answer's block
    [center
        requestAuthorizationWithOptions:(UNAuthorizationOptionAlert | UNAuthorizationOptionSound)
                      completionHandler:^(BOOL granted, NSError *) {
                        dispatch_async(dispatch_get_main_queue(), ^{
                          state->permission = Permission::Asked;
                          std::vector<Notice> notices;
                          notices.swap(state->waiting);
                          if (granted) {
                              for (const Notice &notice : notices)
                                  post(center, state, notice);
                          } else if (state->chosen && state->log) {
                              state->log->write(
                                  QStringLiteral("Notifications are not allowed for Brindlewick"));
                          }
                          [center release];
                        });
                      }];
}

// Only a program outside its bundle uses the status item's message.
void SystemNotifier::setFallbackIcon(QSystemTrayIcon *icon)
{
    QObject::disconnect(d->iconClicked);
    d->icon = icon;
    if (icon && !d->center)
        d->iconClicked =
            QObject::connect(icon, &QSystemTrayIcon::messageClicked, icon,
                             [this] { actionChosen(defaultAction); });
}
