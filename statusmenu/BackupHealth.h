#pragma once

#include "timemachine/LastResult.h"
#include "statusmenu/StatusImages.h"

#include <QAction>
#include <QDateTime>
#include <QPointer>
#include <QVariantMap>
#include <optional>

class HWAppDelegate;
struct TaskResult;

// Whether backups are happening: the last one failed, the program's own start request
// failed, some files could not be read, or none has ended well for too long. Shows it in the
// status item's image and in one menu line, and tells the user once per new failure.
class BackupHealth
{
public:
    explicit BackupHealth(HWAppDelegate &controller);
    ~BackupHealth();
    BackupHealth(const BackupHealth &) = delete;
    BackupHealth &operator=(const BackupHealth &) = delete;

    // The menu line under the status lines; shown only when there is something to say.
    void setMenuLine(QAction *line);
    // Every status refresh, with the status record (nothing: no tool).
    void statusRefreshed(const std::optional<QVariantMap> &record);
    // How the tool's "startbackup" went.
    void startRequestEnded(const TaskResult &result);
    // A backup came due with no tool to start it; the user answered whether they started one.
    void backupDueWithoutTool(bool userStartedOne);

    // The idle image pair: the warning pair while a failure stands.
    StatusImagePair idleImages() const;
    bool failing() const { return failure.has_value(); }
    // Where a notification leads: the Preferences window's Info pane.
    void showDetails();

private:
    struct Problem
    {
        QDateTime date;
        QString message;
        bool fromStartRequest = false;
    };

    void applyResult(const LastResult &result);
    void noteStartProblem(const QString &message);
    std::optional<qint64> overdueDays();
    QDateTime lastGoodEnd() const;
    bool destinationConfigured();
    void tellNews();
    void showMenuLine();
    QString formatDate(const QDateTime &date) const;

    HWAppDelegate &controller;
    QPointer<QAction> menuLine;
    QString shownState; // what the menu line was laid out for
    std::optional<Problem> failure;
    std::optional<LastResult> latestResult; // as last read; nothing when the engine tells none
    QDateTime seenResultDate;
    std::optional<LastResult> unreadable; // the latest result, when it left files out
    std::optional<qint64> overdue;        // days without a backup that ended well
    QString toldFailure;                  // the failure last notified; empty: none
    QDateTime toldUnreadable;
    QDateTime toldOverdueAt;
    std::optional<bool> hasDestination;
    QDateTime destinationCheckedAt;
};
