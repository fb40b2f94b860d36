/*
 * Prepares text for menus and tooltips without keeping state: two escapers make Qt show it
 * literally, a third escapes only what looks like markup, and the last cuts by measured width.
 */
#include "statusmenu/MenuText.h"

#include <QFontMetrics>
#include <QTextBoundaryFinder>
#include <QTextDocument>

QString menuItemText(const QString &text)
{
    QString label = text;
    // Escape once, after any eliding: "R&D" becomes "R&&D", but a second pass would give "R&&&&D".
    return label.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString escapedToolTip(const QString &text)
{
    if (text.isEmpty())
        return {}; // no tooltip at all
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QString trayToolTip(const QString &text)
{
    return Qt::mightBeRichText(text) ? escapedToolTip(text) : text;
}

QString elidedAtWord(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString ellipsis(QChar(0x2026));
    // Negative when the ellipsis alone is too wide; no words fit then, and elidedText decides.
    const int room = width - metrics.horizontalAdvance(ellipsis);
    QString fitting;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    // Ends at -1 (no boundary left) or at the text's end, since the whole text is already known
    // not to fit.
    for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < text.size();
         at = breaks.toNextBoundary()) {
        // The space before a break is no part of the words that fit.
        QString words = text.left(at);
        while (!words.isEmpty() && words.back().isSpace())
            words.chop(1);
        if (metrics.horizontalAdvance(words) > room)
            break;
        fitting = words;
    }
    if (fitting.isEmpty())
        return metrics.elidedText(text, Qt::ElideRight, width);
    return fitting + ellipsis;
}
