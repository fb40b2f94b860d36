#pragma once

#include <QString>

class QFontMetrics;

// A menu item's label showing `text` as it is: Qt takes a single `&` for a mnemonic mark.
QString menuItemText(const QString &text);

// A tooltip showing `text` as it is: Qt renders a tooltip that looks like markup as rich text
// (images from files included), so the text is always given escaped. Escaped rich text also
// wraps a long message instead of drawing one line across the screen.
QString escapedToolTip(const QString &text);

// The tray item's tooltip showing `text` as it is. A panel showing it through
// StatusNotifierItem reads it as plain text, Qt's own tray tooltip reads markup: plain text
// where Qt would not take it for markup, escaped rich text where it would.
QString trayToolTip(const QString &text);

// The text cut to fit `width` pixels, with an ellipsis: at the last place a line may break
// (between words) that fits, mid-word only where not even the first word fits.
QString elidedAtWord(const QString &text, const QFontMetrics &metrics, int width);
