#include "statusmenu/HealthLine.h"

#include "health/BackupHealth.h"
#include "platform/Clock.h"
#include "statusmenu/MenuText.h"

#include <QFontMetrics>
#include <algorithm>

namespace {

// The menu shows this many average characters of a message; the tooltip shows it whole.
constexpr int shownCharacters = 60;
// However narrow the screen, a few words of it.
constexpr int leastCharacters = 12;

} // namespace

StatusImagePair idleImagesFor(const BackupHealth &health)
{
    return health.failing() ? warningStatusImages() : idleStatusImages();
}

HealthLine::HealthLine(const BackupHealth &health, const Clock &clock, DateText dateText,
                       QObject *parent)
    : QObject(parent), health(health), clock(clock), dateText(std::move(dateText))
{
}

void HealthLine::setMenuLine(QAction *line)
{
    menuLine = line;
    shownState.clear();
    show();
}

void HealthLine::setWidthLimit(int pixels)
{
    widthLimit = pixels;
    show();
}

void HealthLine::show()
{
    if (!menuLine)
        return;
    const auto &failure = health.failure();
    const auto overdue = health.overdueDays();
    const auto &unreadable = health.unreadable();
    // Every refresh gets here; laying the line out again only when it can read differently
    // keeps the refresh as cheap as one without a result (the date's wording moves daily).
    const QString state =
        QStringLiteral("%1|%2|%3|%4|%5|%6")
            .arg(failure ? failure->date.toString(Qt::ISODateWithMs) + failure->message +
                               failure->text()
                         : QString(),
                 overdue ? QString::number(*overdue) : QString(),
                 unreadable ? unreadable->date.toString(Qt::ISODateWithMs) : QString(),
                 clock.now().date().toString(Qt::ISODate), menuLine->font().key(),
                 QString::number(widthLimit));
    if (state == shownState)
        return;
    shownState = state;
    QString shown;
    QString full;
    if (failure) {
        // A failed check's message says what it is about.
        const QString prefix = failure->fromCheck ? QString() : tr("Last backup failed: ");
        const QString suffix = QStringLiteral(" (%1)").arg(dateText(failure->date));
        const QFontMetrics metrics(menuLine->font());
        int messageWidth = metrics.averageCharWidth() * shownCharacters;
        // On a narrow screen the whole line must fit, not only its message.
        if (widthLimit > 0)
            messageWidth = std::min(messageWidth, widthLimit - metrics.horizontalAdvance(prefix) -
                                                      metrics.horizontalAdvance(suffix));
        messageWidth = std::max(messageWidth, metrics.averageCharWidth() * leastCharacters);
        shown = prefix + elidedAtWord(failure->text(), metrics, messageWidth) + suffix;
        full = prefix + failure->text() + suffix;
        // The engine's own words, where the line gives the program's.
        if (failure->text() != failure->message)
            full += u'\n' + tr("Details: %1").arg(failure->message);
    } else if (overdue) {
        shown = full = tr("No backup for %1").arg(daysText(*overdue));
    } else if (unreadable) {
        shown = tr("Last backup finished with unreadable files");
        full = shown +
               QStringLiteral(" (%1): %2")
                   .arg(dateText(unreadable->date), unreadableText(unreadable->unreadableFiles));
    }
    shownText = shown;
    menuLine->setText(menuItemText(shown));
    menuLine->setToolTip(escapedToolTip(full));
    menuLine->setVisible(!shown.isEmpty());
    menuLine->setEnabled(!shown.isEmpty());
}
