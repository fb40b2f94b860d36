#include "scheduler/Verification.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/LogCategories.h"
#include "platform/PowerSource.h"
#include "platform/Preferences.h"
#include "platform/UserDefaults.h"
#include "timemachine/LastResult.h"
#include "timemachine/LastVerification.h"

namespace {

// Days beyond a lifetime mean a value edited by hand: never rather than an overflow.
constexpr qint64 longestInterval = 36500;

} // namespace

Verification::Verification(UserDefaults &defaults, const Clock &clock, PowerSource &powerSource,
                           Log &log, bool toolIsStandIn, Launch launch)
    : defaults(defaults), clock(clock), powerSource(powerSource), log(log),
      toolIsStandIn(toolIsStandIn), launch(std::move(launch))
{
}

void Verification::statusRefreshed(const std::optional<QVariantMap> &record)
{
    // Apple's tool has no such check; a query without an answer tells nothing.
    if (!toolIsStandIn || !record || record->value(QStringLiteral("NoAnswer")).toBool())
        return;
    const QDateTime now = clock.now();
    const std::optional<LastResult> result =
        readLastResult(record->value(QStringLiteral("LastResult")), now);
    const QDateTime resultDate = result ? result->date : QDateTime();
    // The first status read only tells where things stand: a restart is no backup's end.
    const bool firstRead = !seenResultDate;
    if (!firstRead && *seenResultDate == resultDate)
        return;
    seenResultDate = resultDate;
    if (firstRead || !result || !result->endedWell() ||
        record->value(QStringLiteral("Status")).toString() != QLatin1String("Idle") ||
        !due(*record, now))
        return;
    if (powerSource.onBattery()) {
        log.info(lcScheduler(), QStringLiteral("The check of the backups waits for mains power"));
        return;
    }
    log.info(lcScheduler(), QStringLiteral("Checking that the backups read back"));
    if (!launch || !launch({QStringLiteral("verifychecksums")}))
        log.info(lcScheduler(), QStringLiteral("The check of the backups could not be started"));
}

bool Verification::due(const QVariantMap &record, const QDateTime &now)
{
    const qint64 days = defaults.integerForKey(PreferenceKey::VerifyEveryDays);
    if (days <= 0 || days > longestInterval)
        return false;
    const std::optional<LastVerification> last =
        readLastVerification(record.value(QStringLiteral("LastVerification")), now);
    return !last || last->date.addDays(days) <= now;
}
