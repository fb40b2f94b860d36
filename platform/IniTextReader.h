#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariantMap>

// Reads INI text in memory exactly as QSettings' INI form reads the same bytes from a file and
// hands them out through allKeys() and value(): sections, "[General]", %-escaped and "\"-nested
// keys, quoting, escapes, comma lists, "@"-forms, later duplicates winning, bad lines skipped.
// A key without a name is listed too, holding no value, as QSettings lists it. Keys are told
// apart by case, as QSettings' INI form does on Linux (on macOS and Windows it folds case).
// No file, no lock, no shared cache: QSettings keeps what it read of a path until its size or
// time changes.
//
// Safe on any bytes, but an "@Variant(" or "@DateTime(" value is decoded as its binary form
// says, allocating what it claims; callers reading text from outside drop such lines first.
QVariantMap readIniText(QByteArrayView text);

// How many keys readIniText() lists for the text, without reading their values.
qsizetype countIniKeys(QByteArrayView text);

// Key lines read one at a time, each under the header of its section, as readIniText() reads
// the text "<header>\n<line>\n": the salvage of a damaged file, line by line, without a text and
// a reading for each line. Neither header nor line holds a line break; a header starts with '['.
class IniLineReader
{
public:
    void setHeader(QByteArrayView header);
    // Adds the line's key and value, if any, to the values (a later line wins).
    void read(QByteArrayView keyLine, QVariantMap &values);

private:
    QString section;
    bool headerTakesTheLine = false;
    QByteArray buffer; // the line and its line break, the room kept from line to line
};
