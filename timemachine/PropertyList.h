#pragma once

#include <QByteArray>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// Parses an XML property list into Qt values: dictionaries become QVariantMap, arrays
// QVariantList, texts QString, integers qint64, reals double, booleans bool, dates QDateTime
// and data QByteArray. Nothing when the bytes are not an XML property list, or hold a NUL
// byte, or are larger or nested deeper than any real document.
std::optional<QVariant> parsePropertyList(const QByteArray &bytes);

// The tool's documents: a property list whose root is a dictionary, else nothing.
std::optional<QVariantMap> parsePropertyListDictionary(const QByteArray &bytes);

// The integer reading of the tool's flags: a number gives its integer part, a boolean 1 or 0,
// a text its leading decimal integer (0 when it has none), anything else 0.
qint64 propertyListInteger(const QVariant &value);
