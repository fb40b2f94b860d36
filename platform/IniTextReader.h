#pragma once

#include <QByteArrayView>
#include <QVariantMap>

// Reads INI text in memory exactly as QSettings' INI form reads the same bytes from a file and
// hands them out through allKeys() and value(): sections, "[General]", %-escaped and "\"-nested
// keys, quoting, escapes, comma lists, "@"-forms, later duplicates winning, bad lines skipped.
// A key without a name is listed too, holding no value, as QSettings lists it. No file, no
// lock, no shared cache: QSettings keeps what it read of a path until its size or time changes.
//
// Safe on any bytes, but an "@Variant(" or "@DateTime(" value is decoded as its binary form
// says, allocating what it claims; callers reading text from outside drop such lines first.
QVariantMap readIniText(QByteArrayView text);
