#pragma once

#include "statusmenu/StatusImages.h"

#include <QAction>
#include <QObject>
#include <QPointer>
#include <functional>

class BackupHealth;
class Clock;

// The status menu's health line under the status lines: what the backup health says, shown
// only when there is something to say, elided at a word in the menu and whole in its tooltip.
// It can be chosen whenever it shows: the details are one click away.
class HealthLine : public QObject
{
    Q_OBJECT

public:
    // How a date reads in the menu.
    using DateText = std::function<QString(const QDateTime &)>;

    HealthLine(const BackupHealth &health, const Clock &clock, DateText dateText,
               QObject *parent = nullptr);

    void setMenuLine(QAction *line);
    // The widest the line may be drawn, in pixels of its font; 0: no limit but its own.
    void setWidthLimit(int pixels);
    // Lays the line out again where it can read differently.
    void show();
    // The line as the menu shows it; empty when hidden.
    QString text() const { return shownText; }

private:
    const BackupHealth &health;
    const Clock &clock;
    DateText dateText;
    QPointer<QAction> menuLine;
    int widthLimit = 0;
    QString shownState; // what the menu line was laid out for
    QString shownText;
};

// The idle image pair: the warning pair while a failure stands.
StatusImagePair idleImagesFor(const BackupHealth &health);
