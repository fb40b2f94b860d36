#include "scheduler/StartConditions.h"

#include "platform/Log.h"
#include "platform/LogCategories.h"
#include "platform/NetworkState.h"
#include "platform/PowerSource.h"
#include "platform/Preferences.h"
#include "platform/UserDefaults.h"
#include "timemachine/PropertyList.h"

#include <QCoreApplication>
#include <utility>

StartConditions::StartConditions(UserDefaults &defaults, PowerSource &powerSource,
                                 NetworkState &networkState, Log &log,
                                 DestinationQuery destinations)
    : defaults(defaults), powerSource(powerSource), networkState(networkState), log(log),
      destinations(std::move(destinations))
{
}

bool StartConditions::admit(bool owedWhenHeld)
{
    const Reason reason = reasonNow();
    if (reason == Reason::None) {
        if (holding != Reason::None)
            endHold(QStringLiteral("starting it now"));
        owed = false;
        return true;
    }
    if (reason != holding) {
        log.info(lcScheduler(),
                 QStringLiteral("Scheduled backup held: %1").arg(waitingFor(reason)));
        holding = reason;
        lastBackupWhenHeld = defaults.dateForKey(PreferenceKey::LastBackup);
    }
    owed = owed || owedWhenHeld;
    if (defaults.integerForKey(PreferenceKey::MinutesUntilNextBackup) > 0)
        defaults.setInteger(0, PreferenceKey::MinutesUntilNextBackup);
    return false;
}

bool StartConditions::takeOwedRequest()
{
    if (holding != Reason::None &&
        defaults.dateForKey(PreferenceKey::LastBackup) != lastBackupWhenHeld) {
        endHold(QStringLiteral("a backup was started meanwhile"));
        owed = false;
    }
    return std::exchange(owed, false);
}

void StartConditions::tickWithoutRequest()
{
    if (holding != Reason::None && !owed && reasonNow() == Reason::None)
        endHold(QStringLiteral("the schedule decides again"));
}

QString StartConditions::waitingLine() const
{
    const bool stillWanted =
        (holding == Reason::Battery && defaults.boolForKey(PreferenceKey::SkipOnBattery)) ||
        (holding == Reason::MeteredNetwork &&
         defaults.boolForKey(PreferenceKey::SkipOnMeteredNetwork));
    if (!stillWanted)
        return {};
    return QCoreApplication::translate("StartConditions", "Next Backup: %1")
        .arg(QCoreApplication::translate("StartConditions", waitingSource(holding)));
}

StartConditions::Reason StartConditions::reasonNow()
{
    if (defaults.boolForKey(PreferenceKey::SkipOnBattery) && powerSource.onBattery())
        return Reason::Battery;
    // The network is asked first: it answers faster than the tool.
    if (defaults.boolForKey(PreferenceKey::SkipOnMeteredNetwork) && networkState.metered() &&
        nextDestinationIsNetwork())
        return Reason::MeteredNetwork;
    return Reason::None;
}

bool StartConditions::nextDestinationIsNetwork()
{
    const std::optional<QVariantList> records = destinations ? destinations() : std::nullopt;
    if (!records || records->isEmpty())
        return false;
    // The tool rotates through its destinations: the next backup goes to the one after the
    // latest backup's, or to the first when none is marked.
    qsizetype next = 0;
    for (qsizetype index = 0; index < records->size(); ++index)
        if (propertyListInteger(
                records->at(index).toMap().value(QStringLiteral("LastDestination"))) == 1)
            next = (index + 1) % records->size();
    return records->at(next).toMap().value(QStringLiteral("Kind")).toString() ==
           QLatin1String("Network");
}

void StartConditions::endHold(const QString &why)
{
    log.info(lcScheduler(), QStringLiteral("Scheduled backup no longer held (was %1): %2")
                                .arg(waitingFor(holding), why));
    holding = Reason::None;
}

const char *StartConditions::waitingSource(Reason reason)
{
    switch (reason) {
    case Reason::Battery:
        return QT_TRANSLATE_NOOP("StartConditions", "waiting for mains power");
    case Reason::MeteredNetwork:
        return QT_TRANSLATE_NOOP("StartConditions", "waiting for an unmetered network");
    case Reason::None:
        break;
    }
    return "";
}

// The log's words stay English whatever the user's language.
QString StartConditions::waitingFor(Reason reason)
{
    return QString::fromLatin1(waitingSource(reason));
}
