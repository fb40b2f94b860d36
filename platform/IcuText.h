#pragma once

#include <QString>
#include <unicode/unistr.h>

// ICU and Qt both keep text as UTF-16, so the conversions copy code units as they are.
inline QString toQString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

inline icu::UnicodeString toUnicodeString(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}
