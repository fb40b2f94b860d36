#include "statusmenu/StatusLines.h"

#include "platform/Formatters.h"
#include "statusmenu/MenuText.h"
#include "timemachine/PropertyList.h"

#include <QFontMetrics>
#include <QMenu>
#include <algorithm>

namespace {

// The lines by position; the top one names the state.
constexpr qsizetype stateLine = 0;
constexpr qsizetype secondLine = 1;
constexpr qsizetype thirdLine = 2;
constexpr qsizetype fourthLine = 3;
constexpr qsizetype fifthLine = 4;

std::optional<QVariantMap> progressRecord(const QVariantMap &record)
{
    const QVariant progress = record.value(QStringLiteral("Progress"));
    if (progress.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return progress.toMap();
}

qint64 progressValue(const std::optional<QVariantMap> &progress, const QString &key)
{
    return progress ? propertyListInteger(progress->value(key)) : 0;
}

// Truncated toward zero; a value out of range or not a number must not reach the cast.
qint64 percentTimes100(const QVariant &percent)
{
    return propertyListInteger(QVariant(percent.toDouble() * 100.0));
}

// A percentage of -1 carries no news.
constexpr qint64 noNews = -100;

} // namespace

StatusLines::StatusLines(QMenu &menu, const ByteFormatter &bytes) : menu(menu), bytes(bytes)
{
    for (qsizetype line = 0; line < count; ++line) {
        QAction *action = menu.addAction(line == stateLine ? QStringLiteral("-") : QString());
        action->setEnabled(false);
        action->setVisible(line == stateLine);
        lines[size_t(line)] = action;
        fullTexts[size_t(line)] = action->text();
    }
}

void StatusLines::setWidthLimit(int pixels)
{
    if (pixels == widthLimit)
        return;
    widthLimit = pixels;
    for (qsizetype line = 0; line < count; ++line)
        setTitle(line, fullTexts[size_t(line)]);
}

void StatusLines::showIdle(const QString &stateTitle, const QString &lastBackupLine,
                           const QString &nextBackupLine)
{
    setTitle(stateLine, stateTitle);
    show(secondLine, lastBackupLine);
    if (nextBackupLine.isEmpty()) {
        hideFrom(thirdLine);
        return;
    }
    show(thirdLine, nextBackupLine);
    hideFrom(fourthLine);
}

void StatusLines::showRunning(const QVariantMap &record, bool wasRunning)
{
    // An estimate of an earlier backup says nothing of this one.
    if (!wasRunning)
        estimateShown = false;
    const QString phase = record.value(QStringLiteral("BackupPhase")).toString();
    if (phase == QLatin1String("Starting")) {
        setTitle(stateLine, tr("Starting Backup ..."));
    } else if (phase == QLatin1String("Copying")) {
        showCopying(record);
    } else if (phase == QLatin1String("Finishing")) {
        showTotals(record, tr("Finishing ..."));
    } else if (phase == QLatin1String("ThinningPostBackup")) {
        showTotals(record, tr("Cleaning Up ..."));
    } else if (phase == QLatin1String("VerifyingChecksums")) {
        setTitle(stateLine, tr("Checking Backups ..."));
        hideFrom(secondLine);
    } else if (phase == QLatin1String("MountingBackupVol")) {
        setTitle(stateLine, tr("Mounting Backup Volume ..."));
        hideFrom(secondLine);
    } else {
        showOtherPhase(phase, wasRunning);
    }
}

void StatusLines::showStopping(const QString &title)
{
    setTitle(stateLine, title);
    hideFrom(secondLine);
}

void StatusLines::showCopying(const QVariantMap &record)
{
    setTitle(stateLine, tr("Copying Data ..."));
    // No news: the earlier progress line stays.
    const qint64 percent = percentTimes100(record.value(QStringLiteral("Percent")));
    if (percent != noNews)
        show(secondLine, tr("Progress: %1 %").arg(std::clamp<qint64>(percent, 0, 100)));

    const std::optional<QVariantMap> progress = progressRecord(record);
    if (!progress) {
        hideFrom(thirdLine);
        return;
    }
    const qint64 files = progressValue(progress, QStringLiteral("files"));
    const qint64 totalFiles = progressValue(progress, QStringLiteral("totalFiles"));
    const qint64 copied = progressValue(progress, QStringLiteral("bytes"));
    const qint64 totalBytes = progressValue(progress, QStringLiteral("totalBytes"));
    const qint64 timeRemaining = progressValue(progress, QStringLiteral("TimeRemaining"));

    show(thirdLine, tr("Files Copied: %1 of %2").arg(files).arg(totalFiles));
    show(fourthLine,
         tr("Data Copied: %1 of %2")
             .arg(bytes.stringFromByteCount(copied), bytes.stringFromByteCount(totalBytes)));
    // A negative estimate means none yet: the earlier one stays.
    if (timeRemaining >= 0) {
        setTitle(fifthLine, tr("Time Remaining: %1 Seconds").arg(timeRemaining));
        estimateShown = true;
    }
    // Unknown so far in this backup (-1 until restic has an estimate): no line rather than
    // an earlier backup's.
    lines[fifthLine]->setVisible(estimateShown);
}

void StatusLines::showTotals(const QVariantMap &record, const QString &phaseTitle)
{
    const std::optional<QVariantMap> progress = progressRecord(record);
    setTitle(stateLine, phaseTitle);
    show(secondLine,
         tr("Files Copied: %1").arg(progressValue(progress, QStringLiteral("totalFiles"))));
    show(thirdLine, tr("Data Copied: %1")
                        .arg(bytes.stringFromByteCount(
                            progressValue(progress, QStringLiteral("totalBytes")))));
    hideFrom(fourthLine);
}

// A backup under way in a phase without its own lines: after another state the lines of that
// state would contradict the busy image, so they go; a running backup's lines stay.
void StatusLines::showOtherPhase(const QString &phase, bool wasRunning)
{
    const QString words = readablePhase(phase);
    setTitle(stateLine, words.isEmpty() ? tr("Backup under way ...") : tr("%1 ...").arg(words));
    if (!wasRunning)
        hideFrom(secondLine);
}

// Lines can carry a destination's name: an `&` in it is no mnemonic mark, and a long one
// must not widen the menu past the screen.
void StatusLines::setTitle(qsizetype line, const QString &title)
{
    fullTexts[size_t(line)] = title;
    const QString shown =
        widthLimit > 0 ? elidedAtWord(title, QFontMetrics(menu.font()), widthLimit) : title;
    QAction *action = lines[size_t(line)];
    action->setText(menuItemText(shown));
    action->setToolTip(shown == title ? QString() : escapedToolTip(title));
}

void StatusLines::show(qsizetype line, const QString &title)
{
    setTitle(line, title);
    lines[size_t(line)]->setVisible(true);
}

void StatusLines::hideFrom(qsizetype first)
{
    for (qsizetype line = first; line < count; ++line)
        lines[size_t(line)]->setVisible(false);
}

std::optional<qint64> copyingPercent(const QVariantMap &record)
{
    if (record.value(QStringLiteral("BackupPhase")).toString() != QLatin1String("Copying"))
        return std::nullopt;
    const qint64 percent = percentTimes100(record.value(QStringLiteral("Percent")));
    if (percent == noNews)
        return std::nullopt;
    return std::clamp<qint64>(percent, 0, 100);
}

// Anything but letters and digits separates words, so no menu markup gets through.
QString readablePhase(const QString &phase)
{
    const qsizetype longestReadable = 40;
    QString words;
    for (qsizetype at = 0; at < phase.size(); ++at) {
        const QChar character = phase[at];
        const bool wordCharacter = character.isLetterOrNumber() && character.unicode() < 128;
        // A word starts at a capital after a small letter, or at the last capital of a run
        // that a small letter follows ("APFSSnapshots").
        const bool startsWord =
            wordCharacter && character.isUpper() && at > 0 &&
            (phase[at - 1].isLower() ||
             (phase[at - 1].isUpper() && at + 1 < phase.size() && phase[at + 1].isLower()));
        if (startsWord)
            words += u' ';
        words += wordCharacter ? character : u' ';
    }
    words = words.simplified();
    return words.size() <= longestReadable ? words : QString();
}
