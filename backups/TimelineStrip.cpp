/*
 * Draws dates as marks along a vertical line, the newest at the top, and lets mouse and keyboard
 * choose one. Both kinds of input end in choose, which moves the mark through setCurrent and then
 * emits currentChanged; a direct call of setCurrent moves it without that signal. Painting and
 * clicking share markY, so a press is measured against the marks as drawn. Dates have to be set
 * before an index, since setCurrent ignores one outside the list.
 */
#include "backups/TimelineStrip.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <algorithm>
#include <cstdlib>

namespace {
constexpr int kMargin = 10;

// Presented as a slider whose value is the chosen backup's date, so that a screen reader
// says what moving along the strip does.
class TimelineStripAccessible : public QAccessibleWidget
{
public:
    explicit TimelineStripAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Slider) {}
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? widget()->accessibleDescription()
                                       : QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *stripAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TimelineStrip") && object && object->isWidgetType())
        return new TimelineStripAccessible(static_cast<QWidget *>(object));
    // Null leaves every other class to the remaining factories.
    return nullptr;
}
} // namespace

TimelineStrip::TimelineStrip(QWidget *parent) : QWidget(parent)
{
    // The static variable makes the factory be installed once, however many strips are created.
    static const bool accessible = (QAccessible::installFactory(stripAccessible), true);
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Timeline"));
    setMinimumWidth(24);
}

void TimelineStrip::setDates(const QList<QDateTime> &list)
{
    dates = list;
    // The index is kept where it still fits: with three dates 7 becomes 2 and -1 becomes 0, while
    // an empty list gives -1.
    currentIndex = dates.isEmpty() ? -1 : std::clamp(currentIndex, 0, int(dates.size()) - 1);
    update();
}

void TimelineStrip::setCurrent(int index)
{
    if (index < 0 || index >= dates.size() || index == currentIndex)
        return;
    currentIndex = index;
    const QString date = dates[index].toLocalTime().toString(Qt::TextDate);
    setAccessibleDescription(date);
    // The event carries the date as text, not the index, so the new value can be spoken as a date.
    QAccessibleValueChangeEvent changed(this, date);
    QAccessible::updateAccessibility(&changed);
    update();
}

int TimelineStrip::markY(int index) const
{
    if (index < 0 || index >= dates.size())
        return -1;
    const auto [oldest, newest] = std::minmax_element(dates.begin(), dates.end());
    const qint64 span = oldest->secsTo(*newest);
    const int height = std::max(1, this->height() - 2 * kMargin);
    // Dates all at one moment would divide by zero below, so they are spread evenly by index:
    // three of them over 100 pixels land at 10, 60 and 110.
    if (span <= 0)
        return kMargin + (dates.size() == 1 ? 0 : height * index / int(dates.size() - 1));
    // In a strip 220 pixels high the marks share 200: the newest is at 10, the oldest at 210, and
    // one a quarter of the span back at 60.
    return kMargin + int(double(dates[index].secsTo(*newest)) / double(span) * height);
}

void TimelineStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    p.setPen(QPen(pal.color(QPalette::Mid), 1));
    p.drawLine(width() / 2, kMargin, width() / 2, height() - kMargin);
    for (int i = 0; i < dates.size(); ++i) {
        const int y = markY(i);
        const bool chosen = i == currentIndex;
        p.setPen(QPen(chosen ? pal.color(QPalette::Highlight) : pal.color(QPalette::WindowText),
                      chosen ? 3 : 1));
        // The chosen mark is longer as well as thicker: at a width of 24 it reaches 9 pixels to
        // each side, the others 6.
        const int half = chosen ? width() / 2 - 3 : width() / 4;
        p.drawLine(width() / 2 - half, y, width() / 2 + half, y);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

void TimelineStrip::mousePressEvent(QMouseEvent *event)
{
    int best = -1, bestDistance = 0;
    for (int i = 0; i < dates.size(); ++i) {
        const int d = std::abs(markY(i) - int(event->position().y()));
        // The nearest mark wins however far away the press is, and of two equally near the lower
        // index. Without dates best stays -1, which choose refuses.
        if (best < 0 || d < bestDistance)
            best = i, bestDistance = d;
    }
    choose(best);
}

void TimelineStrip::keyPressEvent(QKeyEvent *event)
{
    // With no dates this is -1, and each index worked out below is then refused by choose.
    const int last = int(dates.size()) - 1;
    switch (event->key()) {
    case Qt::Key_Up:
        choose(std::max(0, currentIndex - 1));
        break;
    case Qt::Key_Down:
        choose(std::min(last, currentIndex + 1));
        break;
    case Qt::Key_PageUp:
        choose(std::max(0, currentIndex - 10));
        break;
    case Qt::Key_PageDown:
        choose(std::min(last, currentIndex + 10));
        break;
    case Qt::Key_Home:
        choose(0);
        break;
    case Qt::Key_End:
        choose(last);
        break;
    default:
        // Keys not used here go to the base class, which lets the parent widget have them.
        QWidget::keyPressEvent(event);
        return;
    }
}

void TimelineStrip::choose(int index)
{
    // Checked here as well as in setCurrent, which returns without a word; otherwise
    // currentChanged would be emitted though nothing changed.
    if (index < 0 || index >= dates.size() || index == currentIndex)
        return;
    // Moved before the signal, so that a receiver calling setCurrent with the same index changes
    // nothing more.
    setCurrent(index);
    emit currentChanged(index);
}
