/*
 * Doubles for the program's platform interfaces: what the code under test sends in is kept in
 * public lists and counters, and what it gets back comes from public fields that a test can set
 * beforehand. The two sides are not linked, so asking for a change does not alter a reported
 * state. Nothing here empties the lists, so they grow for as long as the object lives.
 */
#pragma once

#include "platform/Application.h"
#include "platform/IdleSource.h"
#include "platform/Log.h"
#include "platform/LoginItems.h"
#include "platform/Notifier.h"
#include "platform/Workspace.h"

#include <QList>
#include <QStringList>
#include <utility>
#include <vector>

// Every line, debug lines included whatever the logging rules; debugLines holds those alone.
class CapturedLog final : public Log
{
public:
    void write(const QString &line) override { lines.append(line); }
    void debug(const QLoggingCategory &, const QString &line) override
    {
        // Both lists get the line, so lines keeps the order across the two kinds.
        lines.append(line);
        debugLines.append(line);
    }
    QStringList debugLines;
    // Matches a whole line, not a part of one: "disk" does not find "disk full".
    bool contains(const QString &line) const { return lines.contains(line); }
    QStringList lines;
};

class FixedIdleSource final : public IdleSource
{
public:
    std::optional<qint64> idleNanoseconds() override { return nanoseconds; }
    // 2 seconds become 2,000,000,000 nanoseconds; until a value is set, the optional is empty.
    void setIdleSeconds(qint64 seconds) { nanoseconds = seconds * 1'000'000'000; }
    std::optional<qint64> nanoseconds;
};

class ScriptedLoginItems final : public LoginItems
{
public:
    bool setEnabled(const QString &identifier, bool enabled) override
    {
        // Noted even when accept is false; reportedState stays as the test set it.
        calls.emplace_back(identifier, enabled);
        return accept;
    }
    LoginItemState state(const QString &) override { return reportedState; }
    bool accept = true;
    std::vector<std::pair<QString, bool>> calls;
    LoginItemState reportedState = LoginItemState::Disabled;
};

class RecordingWorkspace final : public Workspace
{
public:
    bool openUrl(const QUrl &url) override
    {
        // Noted before the answer, so a refused address is listed too.
        openedUrls.append(url);
        return opensUrls;
    }
    bool launchApplication(const QString &path) override
    {
        launchedApplications.append(path);
        return true;
    }
    QList<QUrl> openedUrls;
    bool opensUrls = true; // false: no desktop handler for the address
    QStringList launchedApplications;
};

class RecordingApplication final : public Application
{
public:
    void activate() override { ++activations; }
    void terminate() override { ++terminations; }
    int activations = 0;
    int terminations = 0;
};

class RecordingNotifier final : public Notifier
{
public:
    using Notifier::notify;
    void notify(const QString &title, const QString &body,
                const QList<NotificationAction> &offered) override
    {
        // One entry goes to each list, so the same index finds a notification and its buttons.
        notifications.emplace_back(title, body);
        actions.push_back(offered);
    }
    void setFallbackIcon(QSystemTrayIcon *icon) override { fallbackIcon = icon; }
    // The user clicks a notification, or chooses one of its actions.
    void click(const QString &key = Notifier::defaultAction) const { actionChosen(key); }
    std::vector<std::pair<QString, QString>> notifications;
    std::vector<QList<NotificationAction>> actions; // each notification's buttons
    QSystemTrayIcon *fallbackIcon = nullptr;
};
