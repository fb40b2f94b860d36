#pragma once

#include <QAction>
#include <QCoreApplication>
#include <QVariantMap>
#include <array>
#include <optional>

class ByteFormatter;
class QMenu;

// The five information lines under the start/cancel command, top to bottom: what the state
// is, then what the state has to tell (the last and next backup, or the running backup's
// progress). A line is hidden when the state has nothing for it; a reading that carries no
// news leaves what an earlier one showed. A line too wide for the screen is cut at a word,
// whole in its tooltip.
class StatusLines
{
    Q_DECLARE_TR_FUNCTIONS(StatusLines)

public:
    static constexpr qsizetype count = 5;

    // Appends the lines to the menu, which owns them.
    StatusLines(QMenu &menu, const ByteFormatter &bytes);

    // No backup running: the state's title, the last backup's line and the next backup's
    // (empty: none promised).
    void showIdle(const QString &stateTitle, const QString &lastBackupLine,
                  const QString &nextBackupLine);
    // A running backup's record; `wasRunning` when the previous reading showed one too.
    void showRunning(const QVariantMap &record, bool wasRunning);
    void showStopping(const QString &title);
    // The widest a line may be drawn, in pixels of the menu's font; 0: no limit.
    void setWidthLimit(int pixels);

    const std::array<QAction *, count> &actions() const { return lines; }

private:
    void showCopying(const QVariantMap &record);
    void showTotals(const QVariantMap &record, const QString &phaseTitle);
    void showOtherPhase(const QString &phase, bool wasRunning);
    void setTitle(qsizetype line, const QString &title);
    void show(qsizetype line, const QString &title);
    // Hides the lines from the given one (0 is the top line) to the last.
    void hideFrom(qsizetype first);

    QMenu &menu;
    const ByteFormatter &bytes;
    std::array<QAction *, count> lines{};
    std::array<QString, count> fullTexts;
    int widthLimit = 0;
    bool estimateShown = false; // the running backup has given an estimate
};

// The percentage a copying backup reports, between 0 and 100; nothing in another phase or
// while it reports none.
std::optional<qint64> copyingPercent(const QVariantMap &record);

// A phase this program has no words for, readable: "FindingChanges" gives "Finding Changes".
// Empty when it gives no readable words.
QString readablePhase(const QString &phase);
