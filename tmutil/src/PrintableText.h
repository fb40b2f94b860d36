#pragma once

#include <string>

namespace tmutil {

// A byte below 0x20, or DEL: no part of a name, an address or a line of text.
constexpr bool isControlByte(unsigned char c)
{
    return c < 0x20 || c == 0x7f;
}
// Whether the text holds no control byte at all (what may go into the config and the log).
bool isPrintable(const std::string &text);

enum class LineBreaks { Keep, Join };

// The text without terminal control: escape sequences (restic clears its progress line with
// one, and a file name can carry any) are dropped, and other control characters but the tab
// become spaces; line feeds stay when kept. A log line or a message read later in a terminal
// or a label then shows only what it says. Bytes from 0x80 up stay, so UTF-8 passes unchanged.
std::string printableText(const std::string &text, LineBreaks breaks);

} // namespace tmutil
