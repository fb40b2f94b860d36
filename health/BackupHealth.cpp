/*
 * Turns status records, start requests and destination changes into the current failure,
 * unreadable files and overdue days, and notifies the user of what is new. A refresh first takes
 * in the backup result and the check, then computes the overdue days from them, then tells the
 * news and emits changed(). Destination IDs are cached, because asking for them runs the tool.
 * What was already told is kept in the preferences, so a restart does not repeat it.
 */
#include "health/BackupHealth.h"

#include "health/MadeRoomText.h"
#include "platform/Clock.h"
#include "platform/Notifier.h"
#include "platform/Preferences.h"
#include "platform/UnixTask.h"
#include "platform/UserDefaults.h"
#include "timemachine/LastVerification.h"

using namespace PreferenceKey;

namespace {

constexpr qint64 secondsPerDay = 24 * 60 * 60;
// Whether a destination is configured costs a run of the tool: asked again at most hourly.
constexpr qint64 destinationCheckSeconds = 60 * 60;

QString firstLineOf(const QByteArray &output)
{
    return oneLineText(QString::fromUtf8(output));
}

} // namespace

QString daysText(qint64 days)
{
    return days == 1 ? BackupHealth::tr("1 day") : BackupHealth::tr("%1 days").arg(days);
}

QString unreadableText(qint64 count)
{
    if (count == 1)
        return BackupHealth::tr("1 file could not be read.");
    if (count > 1)
        return BackupHealth::tr("%1 files could not be read.").arg(count);
    // Zero ends up here too, as does any negative count.
    return BackupHealth::tr("Some files could not be read.");
}

BackupHealth::BackupHealth(UserDefaults &defaults, const Clock &clock, Notifier &notifier,
                           DestinationQuery destinations, QObject *parent)
    : QObject(parent), defaults(defaults), clock(clock), notifier(notifier),
      destinations(std::move(destinations))
{
    notifier.setActivationHandler([this] { emit detailsWanted(); });
}

BackupHealth::~BackupHealth()
{
    // The handler holds a pointer to this object, and the notifier is only borrowed and may live
    // longer. Left in place, a later click would call into a destroyed object.
    notifier.setActivationHandler({});
}

// Without a record the latest result is dropped, so lastGoodEnd() falls back to the last start,
// but a failure already noted stands.
void BackupHealth::statusRefreshed(const std::optional<QVariantMap> &record)
{
    // A query without an answer tells nothing new: what was known stands.
    if (record && record->value(QStringLiteral("NoAnswer")).toBool()) {
        emit changed();
        return;
    }
    const QDateTime now = clock.now();
    latestResult =
        record ? readLastResult(record->value(QStringLiteral("LastResult")), now) : std::nullopt;
    if (latestResult)
        applyResult(*latestResult);
    if (record)
        applyVerification(record->value(QStringLiteral("LastVerification")), now);
    // Must follow applyResult() and the new latestResult, since lastGoodEnd() reads it, and come
    // before tellNews(), which reports the overdue days.
    overdue_ = computeOverdueDays();
    tellNews();
    emit changed();
}

void BackupHealth::applyResult(const LastResult &result)
{
    // The same record comes with every refresh; only a new one is news.
    if (result.date == seenResultDate)
        return;
    seenResultDate = result.date;
    // A start problem carries the time it was noted, so an older result cannot replace or clear
    // it: after a start that failed at 10:00, a result dated 09:00 leaves the failure standing.
    // Equal dates count as newer.
    const bool newer = !failure_ || failure_->date <= result.date;
    switch (result.outcome) {
    case LastResult::Outcome::Failed:
        // A failure about a destination that is no longer configured is no failure now.
        if (newer && isConfigured(result.destinationId))
            failure_ = Problem{result.date,
                               result.message.isEmpty() ? tr("The backup ended with an error.")
                                                        : result.message,
                               false, result.destinationId};
        unreadable_.reset();
        break;
    case LastResult::Outcome::Done:
    case LastResult::Outcome::Unreadable:
        if (newer)
            failure_.reset();
        unreadable_.reset();
        if (result.outcome == LastResult::Outcome::Unreadable)
            unreadable_ = result;
        break;
    case LastResult::Outcome::Stopped:
        // The user's own doing: neither a failure nor a cure for one.
    case LastResult::Outcome::Waiting:
        // Waiting for a disk that is away: no failure either; the overdue reminder counts on.
        break;
    }
}

// Takes in each check once, by its date. A clean one clears the earlier check failure; a failed
// one about a destination no longer configured changes nothing. The failure is kept apart from
// failure_, so a good backup does not clear it.
void BackupHealth::applyVerification(const QVariant &record, const QDateTime &now)
{
    const std::optional<LastVerification> check = readLastVerification(record, now);
    if (!check || check->date == seenVerificationDate)
        return;
    seenVerificationDate = check->date;
    if (check->clean) {
        checkFailure_.reset();
        return;
    }
    if (!isConfigured(check->destinationId))
        return;
    const QString detail =
        check->message.isEmpty() ? tr("The check ended with an error.") : check->message;
    checkFailure_ =
        Problem{check->date, tr("Some backed-up data could not be read back: %1").arg(detail),
                false, check->destinationId, true};
}

// Picks the most specific message there is: the tool could not be run, it timed out, its own
// output, and the exit status when that output gives no text. Success clears only a failure that
// came from a start request; a failed backup stays until a newer result replaces it.
void BackupHealth::startRequestEnded(const TaskResult &result, const QString &toolPath)
{
    if (result.succeeded()) {
        // A start that went through supersedes a start that did not; the backup's own result
        // tells the rest.
        if (failure_ && failure_->fromStartRequest)
            failure_.reset();
        emit changed();
        return;
    }
    QString message;
    if (!result.started)
        message = tr("The backup tool %1 could not be run.").arg(toolPath);
    else if (result.timedOut)
        message = tr("The backup tool did not answer and was ended.");
    else
        message = firstLineOf(result.output);
    if (message.isEmpty())
        message = tr("The backup tool ended with exit status %1.").arg(result.exitStatus);
    noteStartProblem(message);
}

void BackupHealth::backupDueWithoutTool(bool userStartedOne, const QString &toolPath)
{
    if (userStartedOne) {
        if (failure_ && failure_->fromStartRequest)
            failure_.reset();
        emit changed();
        return;
    }
    noteStartProblem(tr("A backup was due, but the backup tool %1 is missing.").arg(toolPath));
}

void BackupHealth::noteStartProblem(const QString &message)
{
    // Replaces whatever failure stood before. The empty destination ID means it is about no single
    // destination, so forgetRemovedDestinations() keeps it.
    failure_ = Problem{clock.now(), message, true, {}};
    tellNews();
    emit changed();
}

void BackupHealth::destinationsChanged()
{
    // Called for its effect on the cache: the forced query comes first so that the isConfigured()
    // calls below judge by the new list, not one up to an hour old.
    destinationIds(true);
    forgetRemovedDestinations();
    overdue_ = computeOverdueDays();
    emit changed();
}

void BackupHealth::forgetRemovedDestinations()
{
    if (failure_ && !isConfigured(failure_->destinationId))
        failure_.reset();
    if (checkFailure_ && !isConfigured(checkFailure_->destinationId))
        checkFailure_.reset();
    if (unreadable_ && !isConfigured(unreadable_->destinationId))
        unreadable_.reset();
}

QDateTime BackupHealth::lastGoodEnd() const
{
    if (!latestResult) {
        // An engine that tells no results (Apple's tool): the last start this program made.
        const QDateTime started = defaults.dateForKey(LastBackup);
        return started == LastBackupSentinelDate() ? QDateTime() : started;
    }
    // The later of the recorded last success and the latest result's own date, the latter only if
    // that backup ended well.
    QDateTime good = latestResult->lastSuccess;
    if (latestResult->endedWell() && (!good.isValid() || good < latestResult->date))
        good = latestResult->date;
    return good;
}

// With a threshold of 3, the limit is 259200 seconds: 2 days 23 hours gives nothing, 3 days 5
// hours gives 277200 / 86400 = 3. A time of 0 counts as scheduled, a negative one does not. The
// destinations come last because asking may run the tool; unknown or empty ones give no reminder.
std::optional<qint64> BackupHealth::computeOverdueDays()
{
    const qint64 threshold = defaults.integerForKey(OverdueDays);
    const bool scheduled = defaults.integerForKey(BackupTimeInterval) > 0 ||
                           defaults.integerForKey(Time1) >= 0 || defaults.integerForKey(Time2) >= 0;
    const QDateTime good = lastGoodEnd();
    // Days beyond a lifetime mean a value edited by hand: no reminder rather than an overflow.
    if (threshold <= 0 || threshold > 36500 || !scheduled || !good.isValid())
        return std::nullopt;
    const qint64 seconds = good.secsTo(clock.now());
    if (seconds < threshold * secondsPerDay)
        return std::nullopt;
    const QStringList *ids = destinationIds();
    if (!ids || ids->isEmpty())
        return std::nullopt;
    return seconds / secondsPerDay;
}

// Returns null when the destinations are unknown and an empty list when there are none; callers
// treat the two differently. The pointer leads into configuredIds, so it holds only until the next
// query replaces the list. A known list serves for an hour, while an unknown one is asked for
// again at the next call. The absolute difference also renews the list after the clock was set
// back an hour or more.
const QStringList *BackupHealth::destinationIds(bool force)
{
    const QDateTime now = clock.now();
    if (force || !configuredIds || !destinationCheckedAt.isValid() ||
        qAbs(destinationCheckedAt.secsTo(now)) >= destinationCheckSeconds) {
        const std::optional<QVariantList> records = destinations ? destinations() : std::nullopt;
        destinationCheckedAt = now;
        if (records) {
            QStringList ids;
            for (const QVariant &record : *records)
                ids.append(record.toMap().value(QStringLiteral("ID")).toString());
            configuredIds = ids;
        } else {
            // An old list is dropped rather than trusted, so isConfigured() answers yes until the
            // tool names the destinations again.
            configuredIds.reset();
        }
    }
    return configuredIds ? &*configuredIds : nullptr;
}

bool BackupHealth::isConfigured(const QString &destinationId)
{
    // Unknown destinations, or a record naming none, cannot tell against it.
    if (destinationId.isEmpty())
        return true;
    const QStringList *ids = destinationIds();
    return !ids || ids->contains(destinationId);
}

void BackupHealth::tellNews()
{
    // The same cause again is no news: a broken password fails every scheduled backup.
    const QString toldFailure = defaults.stringForKey(NotifiedFailure);
    // Once the failure is gone its remembered text goes too, so the same message counts as news if
    // it returns later.
    if (!failure_) {
        if (!toldFailure.isEmpty())
            defaults.removeObject(NotifiedFailure);
    } else if (failure_->message != toldFailure) {
        defaults.setString(failure_->message, NotifiedFailure);
        notifier.notify(tr("Backup failed"), failure_->message);
    }

    const QString toldCheck = defaults.stringForKey(NotifiedVerification);
    if (!checkFailure_) {
        if (!toldCheck.isEmpty())
            defaults.removeObject(NotifiedVerification);
    } else if (checkFailure_->message != toldCheck) {
        defaults.setString(checkFailure_->message, NotifiedVerification);
        notifier.notify(tr("Backup check failed"), checkFailure_->message);
    }

    // Each making of room is told once, by the date of the backup that needed it.
    if (latestResult && latestResult->madeRoom.count > 0 &&
        latestResult->date != defaults.dateForKey(NotifiedMadeRoom)) {
        defaults.setDate(latestResult->date, NotifiedMadeRoom);
        const LastResult::MadeRoom &madeRoom = latestResult->madeRoom;
        notifier.notify(tr("Old backups deleted"),
                        madeRoomText(madeRoom.firstDate.toLocalTime().date(),
                                     madeRoom.lastDate.toLocalTime().date(), madeRoom.count,
                                     clock.now().date()));
    }

    // Compared by date, not by count, so a later backup that leaves out just as many files is told
    // again.
    if (unreadable_ && unreadable_->date != defaults.dateForKey(NotifiedUnreadable)) {
        defaults.setDate(unreadable_->date, NotifiedUnreadable);
        notifier.notify(tr("Backup finished with unreadable files"),
                        unreadableText(unreadable_->unreadableFiles));
    }

    const QDateTime now = clock.now();
    const QDateTime toldOverdueAt = defaults.dateForKey(NotifiedOverdue);
    // Told at most once per 86400 seconds while it lasts: after a reminder on Monday at 10:00, the
    // next comes on Tuesday at 10:00 or later. A remembered time in the future, as after the clock
    // was set back, is told at once instead of silencing the reminder until then.
    if (!overdue_) {
        if (toldOverdueAt.isValid())
            defaults.removeObject(NotifiedOverdue);
    } else if (!toldOverdueAt.isValid() || toldOverdueAt.secsTo(now) >= secondsPerDay ||
               now < toldOverdueAt) {
        defaults.setDate(now, NotifiedOverdue);
        notifier.notify(tr("Backup overdue"), tr("No backup for %1.").arg(daysText(*overdue_)));
    }
}
