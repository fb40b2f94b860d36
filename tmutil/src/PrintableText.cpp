#include "PrintableText.h"

namespace tmutil {

namespace {

constexpr char kEscape = '\x1b';
constexpr char kBell = '\x07';

// Where the escape sequence starting at `at` ends (one past its last byte).
size_t escapeEnd(const std::string &text, size_t at)
{
    size_t i = at + 1;
    if (i >= text.size())
        return i;
    const char kind = text[i++];
    if (kind == '[') { // CSI: parameters and intermediates, then one final byte
        while (i < text.size() && (static_cast<unsigned char>(text[i]) < 0x40 ||
                                   static_cast<unsigned char>(text[i]) > 0x7e))
            ++i;
        return i < text.size() ? i + 1 : i;
    }
    if (kind == ']' || kind == 'P' || kind == '_' ||
        kind == '^') { // strings: up to BEL or ESC backslash
        while (i < text.size()) {
            if (text[i] == kBell)
                return i + 1;
            if (text[i] == kEscape && i + 1 < text.size() && text[i + 1] == '\\')
                return i + 2;
            ++i;
        }
        return i;
    }
    return i; // a two-byte escape
}

} // namespace

bool isPrintable(const std::string &text)
{
    for (unsigned char c : text)
        if (isControlByte(c))
            return false;
    return true;
}

std::string printableText(const std::string &text, LineBreaks breaks)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == kEscape) {
            i = escapeEnd(text, i);
            continue;
        }
        const bool kept = c == '\t' || (c == '\n' && breaks == LineBreaks::Keep);
        out += isControlByte(static_cast<unsigned char>(c)) && !kept ? ' ' : c;
        ++i;
    }
    return out;
}

} // namespace tmutil
