/*
 * Works out whether backups are going well and shows it through a menu line, the idle icon and
 * notifications. Each status refresh takes in the tool's last result, then works out the overdue
 * days, and only then tells news and redraws the line, because those two read what the earlier
 * steps set. Failed start requests share the failure field with the tool's results, so dates and
 * the fromStartRequest mark decide which one stands.
 */
#include "statusmenu/BackupHealth.h"

#include "app/HWAppDelegate.h"
#include "platform/Clock.h"
#include "platform/Notifier.h"
#include "platform/UserDefaults.h"

#include <QFontMetrics>
#include <QTabWidget>

namespace {

constexpr qint64 secondsPerDay = 24 * 60 * 60;
// Whether a destination is configured costs a run of the tool: asked again at most hourly.
constexpr qint64 destinationCheckSeconds = 60 * 60;
// The menu shows this many average characters of a message; the tooltip shows it whole.
constexpr int shownCharacters = 60;

const QString failedTitle = QStringLiteral("Backup failed");

QString firstLineOf(const QByteArray &output)
{
    return oneLineText(QString::fromUtf8(output));
}

QString daysText(qint64 days)
{
    return days == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(days);
}

QString unreadableText(qint64 count)
{
    if (count == 1)
        return QStringLiteral("1 file could not be read.");
    if (count > 1)
        return QStringLiteral("%1 files could not be read.").arg(count);
    return QStringLiteral("Some files could not be read.");
}

} // namespace

BackupHealth::BackupHealth(HWAppDelegate &controller) : controller(controller)
{
    controller.platform.defaults.registerDefaults({{PreferenceKey::OverdueDays, qint64(10)}});
    controller.platform.notifier.setActivationHandler([this] { showDetails(); });
}

BackupHealth::~BackupHealth()
{
    controller.platform.notifier.setActivationHandler({});
}

void BackupHealth::setMenuLine(QAction *line)
{
    menuLine = line;
    // Forgetting the shown state forces a layout; a new action would otherwise stay blank when
    // nothing else had changed.
    shownState.clear();
    showMenuLine();
}

void BackupHealth::statusRefreshed(const std::optional<QVariantMap> &record)
{
    const QDateTime now = controller.platform.clock.now();
    latestResult =
        record ? readLastResult(record->value(QStringLiteral("LastResult")), now) : std::nullopt;
    if (latestResult)
        applyResult(*latestResult);
    overdue = overdueDays();
    tellNews();
    showMenuLine();
}

void BackupHealth::applyResult(const LastResult &result)
{
    // The same record comes with every refresh; only a new one is news.
    if (result.date == seenResultDate)
        return;
    seenResultDate = result.date;
    // A start problem can be later than a result seen for the first time. With a problem noted at
    // 10:05, a result dated 10:00 leaves it standing, while a failed or finished one dated 10:05
    // or later replaces or clears it.
    const bool newer = !failure || failure->date <= result.date;
    switch (result.outcome) {
    case LastResult::Outcome::Failed:
        if (newer)
            failure =
                Problem{result.date,
                        result.message.isEmpty() ? QStringLiteral("The backup ended with an error.")
                                                 : result.message,
                        false};
        unreadable.reset();
        break;
    case LastResult::Outcome::Done:
    case LastResult::Outcome::Unreadable:
        if (newer)
            failure.reset();
        unreadable.reset();
        if (result.outcome == LastResult::Outcome::Unreadable)
            unreadable = result;
        break;
    case LastResult::Outcome::Stopped:
        // The user's own doing: neither a failure nor a cure for one.
        break;
    }
}

void BackupHealth::startRequestEnded(const TaskResult &result)
{
    if (result.succeeded()) {
        // A start that went through supersedes a start that did not; the backup's own result
        // tells the rest.
        if (failure && failure->fromStartRequest)
            failure.reset();
        showMenuLine();
        return;
    }
    // The causes are tried in order: not started, then timed out, then the tool's own output. If
    // that output is empty, the exit status is given, so the message always has some text.
    QString message;
    if (!result.started)
        message =
            QStringLiteral("The backup tool %1 could not be run.").arg(scriptURL.toLocalFile());
    else if (result.timedOut)
        message = QStringLiteral("The backup tool did not answer and was ended.");
    else
        message = firstLineOf(result.output);
    if (message.isEmpty())
        message =
            QStringLiteral("The backup tool ended with exit status %1.").arg(result.exitStatus);
    noteStartProblem(message);
}

void BackupHealth::backupDueWithoutTool(bool userStartedOne)
{
    if (userStartedOne) {
        if (failure && failure->fromStartRequest)
            failure.reset();
        showMenuLine();
        return;
    }
    noteStartProblem(QStringLiteral("A backup was due, but the backup tool %1 is missing.")
                         .arg(scriptURL.toLocalFile()));
}

// Replaces an earlier failure whatever its date, and tells it at once rather than at the next
// refresh. The final true marks it as a start problem.
void BackupHealth::noteStartProblem(const QString &message)
{
    failure = Problem{controller.platform.clock.now(), message, true};
    tellNews();
    showMenuLine();
}

StatusImagePair BackupHealth::idleImages() const
{
    return failure ? warningStatusImages() : idleStatusImages();
}

QDateTime BackupHealth::lastGoodEnd() const
{
    if (!latestResult) {
        // An engine that tells no results (Apple's tool): the last start this program made.
        const QDateTime started =
            controller.platform.defaults.dateForKey(PreferenceKey::LastBackup);
        return started == LastBackupSentinelDate() ? QDateTime() : started;
    }
    // The later of the two dates counts. With a last success on 1 May, a result of 3 May that
    // ended well gives 3 May, and a failed one leaves 1 May.
    QDateTime good = latestResult->lastSuccess;
    if (latestResult->endedWell() && (!good.isValid() || good < latestResult->date))
        good = latestResult->date;
    return good;
}

std::optional<qint64> BackupHealth::overdueDays()
{
    const UserDefaults &defaults = controller.platform.defaults;
    const qint64 threshold = defaults.integerForKey(PreferenceKey::OverdueDays);
    // An interval counts from 1, but a time counts from 0, so a negative time is one that is not
    // set.
    const bool scheduled = defaults.integerForKey(PreferenceKey::BackupTimeInterval) > 0 ||
                           defaults.integerForKey(PreferenceKey::Time1) >= 0 ||
                           defaults.integerForKey(PreferenceKey::Time2) >= 0;
    const QDateTime good = lastGoodEnd();
    // Days beyond a lifetime mean a value edited by hand: no reminder rather than an overflow.
    if (threshold <= 0 || threshold > 36500 || !scheduled || !good.isValid())
        return std::nullopt;
    const qint64 seconds = good.secsTo(controller.platform.clock.now());
    // The destination is asked for last because that may run the tool. With a threshold of 10 the
    // limit is 864000 seconds: 860400 gives nothing and 882000 gives 10, as part days are dropped.
    if (seconds < threshold * secondsPerDay || !destinationConfigured())
        return std::nullopt;
    return seconds / secondsPerDay;
}

bool BackupHealth::destinationConfigured()
{
    const QDateTime now = controller.platform.clock.now();
    // The absolute difference also expires the answer when the clock has been set back an hour or
    // more.
    if (!hasDestination || !destinationCheckedAt.isValid() ||
        qAbs(destinationCheckedAt.secsTo(now)) >= destinationCheckSeconds) {
        const std::optional<QVariantList> destinations = controller.getDestinationInfo();
        // No answer from the tool counts as no destination and is kept like any other answer until
        // the next check.
        hasDestination = destinations && !destinations->isEmpty();
        destinationCheckedAt = now;
    }
    return *hasDestination;
}

void BackupHealth::tellNews()
{
    Notifier &notifier = controller.platform.notifier;
    // The same cause again is no news: a broken password fails every scheduled backup.
    if (!failure) {
        // Cleared on recovery, so the same message counts as news when it comes back.
        toldFailure.clear();
    } else if (failure->message != toldFailure) {
        toldFailure = failure->message;
        notifier.notify(failedTitle, failure->message);
    }

    if (unreadable && unreadable->date != toldUnreadable) {
        toldUnreadable = unreadable->date;
        notifier.notify(QStringLiteral("Backup finished with unreadable files"),
                        unreadableText(unreadable->unreadableFiles));
    }

    const QDateTime now = controller.platform.clock.now();
    // While backups stay overdue the reminder repeats after a full day, or sooner if the clock was
    // set back past the last one. Once they are not, the next case is told at once.
    if (!overdue) {
        toldOverdueAt = QDateTime();
    } else if (!toldOverdueAt.isValid() || toldOverdueAt.secsTo(now) >= secondsPerDay ||
               now < toldOverdueAt) {
        toldOverdueAt = now;
        notifier.notify(QStringLiteral("Backup overdue"),
                        QStringLiteral("No backup for %1.").arg(daysText(*overdue)));
    }
}

QString BackupHealth::formatDate(const QDateTime &date) const
{
    if (controller.dateFormatter)
        return controller.dateFormatter->stringFromDate(date);
    return DateFormatter(controller.platform.clock).stringFromDate(date);
}

void BackupHealth::showMenuLine()
{
    if (!menuLine)
        return;
    // Every refresh gets here; laying the line out again only when it can read differently
    // keeps the refresh as cheap as one without a result (the date's wording moves daily).
    const QString state =
        QStringLiteral("%1|%2|%3|%4|%5")
            .arg(failure ? failure->date.toString(Qt::ISODateWithMs) + failure->message : QString(),
                 overdue ? QString::number(*overdue) : QString(),
                 unreadable ? unreadable->date.toString(Qt::ISODateWithMs) : QString(),
                 controller.platform.clock.now().date().toString(Qt::ISODate),
                 menuLine->font().key());
    if (state == shownState)
        return;
    shownState = state;
    QString shown;
    QString full;
    // One problem is shown at a time: a failure hides an overdue backup, which hides unreadable
    // files.
    if (failure) {
        const QString prefix = QStringLiteral("Last backup failed: ");
        const QString suffix = QStringLiteral(" (%1)").arg(formatDate(failure->date));
        const QFontMetrics metrics(menuLine->font());
        // Only the message is shortened, so the date stays readable. With an average character
        // width of 7 pixels the message gets 420.
        shown = prefix +
                metrics.elidedText(failure->message, Qt::ElideRight,
                                   metrics.averageCharWidth() * shownCharacters) +
                suffix;
        full = prefix + failure->message + suffix;
    } else if (overdue) {
        shown = full = QStringLiteral("No backup for %1").arg(daysText(*overdue));
    } else if (unreadable) {
        shown = QStringLiteral("Last backup finished with unreadable files");
        full = shown +
               QStringLiteral(" (%1): %2")
                   .arg(formatDate(unreadable->date), unreadableText(unreadable->unreadableFiles));
    }
    menuLine->setText(shown);
    menuLine->setToolTip(full);
    menuLine->setVisible(!shown.isEmpty());
}

// The window is asked for after the preferences are opened, and a null result ends the call. The
// pane is found by its object name, which must match the form's.
void BackupHealth::showDetails()
{
    controller.PreferencesClicked(nullptr);
    QWidget *window = controller.window();
    if (!window)
        return;
    auto *tabs = window->findChild<QTabWidget *>();
    QWidget *info = window->findChild<QWidget *>(QStringLiteral("infoTab"));
    if (tabs && info)
        tabs->setCurrentWidget(info);
    controller.updateInfo();
}
