#pragma once

#include "health/BackupHealth.h"
#include "platform/Preferences.h"
#include "platform/UserDefaults.h"
#include "statusmenu/StatusImages.h"
#include "statusmenu/StatusMenu.h"
#include "tests/support/StatusDocuments.h"
#include "tests/support/TestPlatform.h"

#include <QImage>
#include <utility>

// The status menu in the tray with the backup health it shows, on the test platform. It is
// handed status records as the tool client hands them on, the health first; each refresh the
// menu wants is answered with the record of the latest report.
class StatusMenuHarness
{
public:
    StatusMenuHarness()
    {
        test.defaults->setBool(false, PreferenceKey::FirstStart);
        QObject::connect(&statusMenu, &StatusMenu::refreshWanted, &statusMenu, [this] {
            ++refreshes;
            hand(current);
        });
        QObject::connect(&health, &BackupHealth::changed, &statusMenu, &StatusMenu::showHealth);
        const std::pair<void (StatusMenu::*)(), const char *> requestSignals[] = {
            {&StatusMenu::startBackupRequested, "start"},
            {&StatusMenu::stopBackupRequested, "stop"},
            {&StatusMenu::browseRequested, "browse"},
            {&StatusMenu::preferencesRequested, "preferences"},
            {&StatusMenu::startAtLoginToggled, "startAtLogin"},
            {&StatusMenu::quitRequested, "quit"},
            {&StatusMenu::detailsRequested, "details"},
        };
        for (const auto &[signal, name] : requestSignals)
            QObject::connect(&statusMenu, signal, &statusMenu,
                             [this, name = QString::fromLatin1(name)] { requests.append(name); });
        statusMenu.showTrayItem();
    }

    // The requests made since the last call, by name ("start", "stop", "details", ...).
    QStringList takeRequests() { return std::exchange(requests, {}); }

    // The tool's answers from now on print a status document with this dictionary body.
    void report(const QByteArray &dictionaryBody) { current = statusRecord(dictionaryBody); }
    // From now on there is no tool to ask.
    void reportNoTool() { current.reset(); }
    // From now on the queries get no answer.
    void reportNoAnswer() { current = noAnswerRecord(); }

    // One refresh with a document of the given dictionary body.
    void update(const QByteArray &dictionaryBody)
    {
        report(dictionaryBody);
        hand(current);
    }
    void hand(const std::optional<QVariantMap> &record)
    {
        health.statusRefreshed(record);
        statusMenu.showStatus(record);
    }

    const std::array<QAction *, 5> &lines() const { return statusMenu.statusLines(); }
    QAction &command() { return statusMenu.backupCommand(); }

    bool showsImage(const QString &name)
    {
        return rendered(statusMenu.trayItem().icon()) == rendered(statusImageNamed(name));
    }

    static QImage rendered(const QIcon &icon) { return icon.pixmap(22, 22).toImage(); }

    TestPlatform test;
    Preferences preferences{*test.defaults}; // registers the defaults, as the program does
    // What the tool names as its destinations; nothing: unknown.
    std::optional<QVariantList> destinations;
    // The line of a wait that holds the next backup back; empty: none.
    QString waiting;
    BackupHealth health{*test.defaults, test.clock, test.notifier, [this] { return destinations; }};
    StatusMenu statusMenu{
        StatusMenu::Parts{test.clock, test.runLoop, *test.defaults, test.notifier}, health,
        [this] { return waiting; }, false};
    std::optional<QVariantMap> current = statusRecord(idle);
    int refreshes = 0;
    QStringList requests;
};
