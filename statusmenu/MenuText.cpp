#include "statusmenu/MenuText.h"

#include <QTextDocument>

QString menuItemText(const QString &text)
{
    QString label = text;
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
