#pragma once

#include "health/FailureAdvice.h"
#include "timemachine/LastResult.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class Clock;

// "1 day", "3 days": how long no backup ended well.
QString daysText(qint64 days);
// What the notification and the menu say of a backup's unreadable files (-1: not counted).
QString unreadableText(qint64 count);

class Notifier;
class UserDefaults;
struct TaskResult;

// Whether backups are happening: the last one failed, the program's own start request
// failed, some files could not be read, or none has ended well for too long. Tells the user
// once per new failure, also across restarts ("NotifiedFailure", "NotifiedUnreadable",
// "NotifiedOverdue", "NotifiedVerification", "NotifiedMadeRoom" keep what was told), and forgets
// what was about a destination that is no longer configured.
class BackupHealth : public QObject
{
    Q_OBJECT

public:
    // The destination records of `destinationinfo -X`, or nothing when unknown.
    using DestinationQuery = std::function<std::optional<QVariantList>()>;

    struct Problem
    {
        QDateTime date;
        QString message;
        bool fromStartRequest = false;
        QString destinationId;  // empty: not about one destination
        bool fromCheck = false; // the check that the backups read back found it
        // The program's own wording of the engine's cause, when it named one; the message
        // is then the details.
        std::optional<FailureAdvice> advice;

        // What the user is told: the advice, else the engine's message.
        QString text() const { return advice ? advice->text : message; }
        FailureAction action() const
        {
            return advice ? advice->action : FailureAction::ShowDetails;
        }
    };

    // The keys of the notification actions that lead to a failure's fix.
    static inline const QString chooseDestinationAction = QStringLiteral("choose-destination");
    static inline const QString enterPasswordAction = QStringLiteral("enter-password");

    BackupHealth(UserDefaults &defaults, const Clock &clock, Notifier &notifier,
                 DestinationQuery destinations, QObject *parent = nullptr);
    ~BackupHealth() override;

    // Every status refresh, with the status record (nothing: no tool).
    void statusRefreshed(const std::optional<QVariantMap> &record);
    // How the tool's "startbackup" went; toolPath names the tool in the message.
    void startRequestEnded(const TaskResult &result, const QString &toolPath);
    // A backup came due with no tool to start it; the user answered whether they started one.
    void backupDueWithoutTool(bool userStartedOne, const QString &toolPath);
    // A destination was set or removed: what was about another one no longer holds.
    void destinationsChanged();

    // A failed backup, or else a failed check that the backups read back.
    bool failing() const { return failure().has_value(); }
    const std::optional<Problem> &failure() const { return failure_ ? failure_ : checkFailure_; }
    // Days without a backup that ended well, once past the reminder's threshold.
    std::optional<qint64> overdueDays() const { return overdue_; }
    // The latest result, when it left files out.
    const std::optional<LastResult> &unreadable() const { return unreadable_; }
    // The tool was asked and names no destination: no backup can come.
    bool destinationMissing() const { return configuredIds && configuredIds->isEmpty(); }

signals:
    // What the health says changed.
    void changed();
    // The user clicked a notification: the details are wanted (the Info pane).
    void detailsWanted();
    // The user chose a notification's "Choose Destination..." (no destination, or it is
    // away or refused access): the destination dialog is wanted.
    void destinationWanted();
    // The user chose "Enter Password...": the stored password opens the backups no more.
    void passwordWanted();

private:
    void applyResult(const LastResult &result);
    void applyVerification(const QVariant &record, const QDateTime &now);
    void noteStartProblem(const QString &message,
                          const std::optional<FailureAdvice> &advice = std::nullopt);
    std::optional<qint64> computeOverdueDays();
    QDateTime lastGoodEnd() const;
    // The configured destinations' IDs, asked of the tool at most hourly unless forced.
    const QStringList *destinationIds(bool force = false);
    bool isConfigured(const QString &destinationId);
    void forgetRemovedDestinations();
    void tellNews();
    void actionChosen(const QString &key);

    UserDefaults &defaults;
    const Clock &clock;
    Notifier &notifier;
    DestinationQuery destinations;
    std::optional<Problem> failure_;
    std::optional<Problem> checkFailure_; // the latest check found damage or could not check
    QDateTime seenVerificationDate;
    std::optional<LastResult> latestResult; // as last read; nothing when the engine tells none
    QDateTime seenResultDate;
    std::optional<LastResult> unreadable_; // the latest result, when it left files out
    std::optional<qint64> overdue_;        // days without a backup that ended well
    std::optional<QStringList> configuredIds;
    QDateTime destinationCheckedAt;
};
