#pragma once

#include <QByteArrayView>
#include <QVariant>

// The value of one key line of INI text (what follows its '='), as QSettings reads it: quotes,
// C escapes, comma lists, and the "@" forms (@ByteArray, @String, @Variant, @DateTime, @Rect,
// @Size, @Point, @Invalid, "@@" for a plain "@"). A binary form is decoded as it claims.
QVariant readIniValue(QByteArrayView text);
