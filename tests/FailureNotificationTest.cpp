// A failed backup is told in the program's own words for the cause the engine names, with the
// button that leads to its fix; the engine's words stay readable as the details. Through the
// real notifier and a fake notification service on a private session bus.
#include "health/BackupHealth.h"
#include "platform/SystemNotifier.h"
#include "platform/UnixTask.h"
#include "platform/UserDefaults.h"
#include "statusmenu/HealthLine.h"
#include "tests/support/EventWait.h"
#include "tests/support/NotificationServiceEnvironment.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Recorders.h"
#include "tests/support/VirtualClock.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

NotificationService *service = nullptr;
const auto *const environment =
    testing::AddGlobalTestEnvironment(new NotificationServiceEnvironment(service));

const QStringList showDetails{"default", "Show Details"};

class FailureNotification : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!service->failure().isEmpty())
            GTEST_SKIP() << service->failure().toStdString();
        service->clear();
    }

    // A fresh health (nothing told yet) over a store that keeps what was told.
    std::unique_ptr<BackupHealth> makeHealth()
    {
        auto health = std::make_unique<BackupHealth>(defaults, clock, notifier, [this] {
            QVariantList records;
            for (const QString &id : configured)
                records.append(QVariantMap{{"ID", id}});
            return std::optional<QVariantList>(records);
        });
        for (const auto &[signal, name] :
             {std::pair{&BackupHealth::detailsWanted, "details"},
              std::pair{&BackupHealth::destinationWanted, "destination"},
              std::pair{&BackupHealth::passwordWanted, "password"}})
            QObject::connect(health.get(), signal, [this, name = name] { wanted.append(name); });
        return health;
    }

    static QVariantMap failedRecord(const QDateTime &date, const QString &message,
                                    const QString &reason)
    {
        QVariantMap last{{"Date", date}, {"ExitStatus", 1}, {"DestinationID", "D"}};
        if (!message.isEmpty())
            last.insert("Message", message);
        if (!reason.isEmpty())
            last.insert("Reason", reason);
        return {{"Running", 0}, {"LastResult", last}};
    }

    QTemporaryDir directory;
    CapturedLog log;
    UserDefaults defaults{directory.filePath("prefs.ini"), log};
    VirtualClock clock{QDateTime(QDate(2026, 6, 15), QTime(10, 0))};
    SystemNotifier notifier{log};
    QStringList configured{"D"};
    QStringList wanted; // the signals the user's choices gave, in order
};

TEST_F(FailureNotification, EachCauseIsToldInOwnWordsWithTheButtonToItsFix)
{
    const QString sshSaid = "The destination \"nas\" is not reachable. ssh said: Could not "
                            "resolve hostname nas.invalid: Name or service not known";
    struct Case
    {
        QString reason, message;
        QString body;        // what the notification and the menu line say
        QStringList buttons; // beyond "Show Details"
        QString chosen;      // the key the user then chooses
        QString wantedAfter; // the signal that choice gives
    };
    const QList<Case> cases = {
        {"NoDestination",
         "No backup destination is configured. Set one with: tmutil ...",
         "No backup destination is set up. Choose where the backups go.",
         {"choose-destination", "Choose Destination..."},
         "choose-destination",
         "destination"},
        {"DestinationRefused",
         "The stored backup destination can no longer be used. The address ... can be read two "
         "ways ... Choose the destination again.",
         "The stored backup destination can no longer be used. Choose it again.",
         {"choose-destination", "Choose Destination..."},
         "choose-destination",
         "destination"},
        {"WrongPassword",
         "The repository password for \"nas\" is wrong.",
         "The stored password no longer opens the backups (was it changed on another "
         "computer?). Enter the current password.",
         {"enter-password", "Enter Password..."},
         "enter-password",
         "password"},
        {"DiskAway",
         "The disk of \"Backup\" is not connected.",
         "The backup disk is not connected. Connect it, or choose another destination.",
         {"choose-destination", "Choose Destination..."},
         "default",
         "details"},
        {"Unreachable",
         sshSaid,
         "The backup server could not be reached. Check the network and that the server is "
         "running; the next backup tries again.",
         {},
         "default",
         "details"},
        // No cause named (Apple's tool), an unspecific one, or one this version does not
        // know: the engine's words are all there is.
        {"",
         "The backup disk could not be found.",
         "The backup disk could not be found.",
         {},
         "default",
         "details"},
        {"Other",
         "restic failed on \"nas\".",
         "restic failed on \"nas\".",
         {},
         "default",
         "details"},
        {"QuotaOfTheFuture", "Over quota.", "Over quota.", {}, "default", "details"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        service->clear();
        wanted.clear();
        clock.advance(std::chrono::hours(1));
        auto health = makeHealth();
        QAction line;
        HealthLine healthLine(*health, clock, [](const QDateTime &) { return QString("now"); });
        healthLine.setMenuLine(&line);
        QObject::connect(health.get(), &BackupHealth::changed, &healthLine, &HealthLine::show);

        health->statusRefreshed(failedRecord(clock.now().addSecs(-60), c.message, c.reason));
        const auto shown = service->notifications(1);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].title, "Backup failed");
        EXPECT_EQ(shown[0].body, c.body);
        EXPECT_EQ(shown[0].actions, showDetails + c.buttons);
        ASSERT_TRUE(health->failure());
        EXPECT_EQ(health->failure()->message, c.message); // the details

        // The menu elides a long line; the tooltip has it whole, and the details under it.
        EXPECT_TRUE(line.text().startsWith("Last backup failed: " + c.body.left(30)));
        EXPECT_TRUE(line.text().endsWith(" (now)"));
        QTextDocument tip;
        tip.setHtml(line.toolTip());
        const QString details = c.body == c.message ? "" : "\nDetails: " + c.message;
        EXPECT_EQ(tip.toPlainText(), "Last backup failed: " + c.body + " (now)" + details);

        service->invoke(shown[0].id, c.chosen);
        EXPECT_TRUE(waitUntil([&] { return !wanted.isEmpty(); }));
        EXPECT_EQ(wanted, QStringList{c.wantedAfter});
    }
}

// Keys never offered, and other programs' notifications, lead nowhere; the same cause again
// is no news even in other words.
TEST_F(FailureNotification, OnlyTheOfferedButtonsOfOwnNotificationsAct)
{
    auto health = makeHealth();
    health->statusRefreshed(
        failedRecord(clock.now().addSecs(-120), "Disk \"A\" is full.", "DiskFull"));
    const auto shown = service->notifications(1);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].actions, showDetails);
    service->invoke(shown[0].id, "enter-password");
    service->invoke(shown[0].id + 1000, "default");
    health->statusRefreshed(
        failedRecord(clock.now().addSecs(-60), "Disk \"A\" is full again.", "DiskFull"));
    NotificationService::settle();
    EXPECT_EQ(service->notifications().size(), 1);
    EXPECT_TRUE(wanted.isEmpty()) << wanted.join(", ").toStdString();
}

// Back Up Now with no destination: the tool's refusal names a command line; the notification
// leads to the dialog instead.
TEST_F(FailureNotification, AStartRefusedForWantOfADestinationOffersToChooseOne)
{
    configured.clear();
    auto health = makeHealth();
    TaskResult refused;
    refused.started = true;
    refused.exitStatus = 1;
    refused.output = "No backup destination is configured. Set one with: tmutil setdestination "
                     "-p PATH-OR-ADDRESS\n";
    health->startRequestEnded(refused, "/usr/bin/tmutil");
    const auto shown = service->notifications(1);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].body, "No backup destination is set up. Choose where the backups go.");
    const QStringList offered =
        showDetails + QStringList{"choose-destination", "Choose Destination..."};
    EXPECT_EQ(shown[0].actions, offered);
    service->invoke(shown[0].id, "choose-destination");
    EXPECT_TRUE(waitUntil([&] { return !wanted.isEmpty(); }));
    EXPECT_EQ(wanted, QStringList{"destination"});
}

} // namespace
