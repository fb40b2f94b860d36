#include "Plist.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tmutil::pl {

namespace {
// libplist 2.2 counts dates from 2001-01-01, Apple's reference date.
constexpr int64_t kAppleEpochOffset = 978307200;
} // namespace

Ptr newDict()
{
    return Ptr(plist_new_dict());
}

namespace {

bool isBinary(std::string_view data)
{
    // substr() clamps to the data's length, so input shorter than eight bytes simply compares
    // unequal.
    return data.substr(0, 8) == "bplist00";
}

// The deepest nesting of <dict> and <array> elements; a rough scan that errs toward deep.
int nestingDepth(std::string_view xml)
{
    int depth = 0, deepest = 0;
    for (size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at + 1)) {
        std::string_view tag = xml.substr(at + 1);
        const bool closing = !tag.empty() && tag.front() == '/';
        if (closing)
            tag.remove_prefix(1);
        // Only the start of the name is compared, so a longer name beginning with "dict" counts as
        // well; that can only raise the estimate for an opening tag.
        const bool container = tag.substr(0, 4) == "dict" || tag.substr(0, 5) == "array";
        if (!container)
            continue;
        const size_t end = tag.find('>');
        // An element such as <dict/> has no closing tag to bring the depth down again, so it must
        // not raise it.
        const bool selfClosing = end != std::string_view::npos && end > 0 && tag[end - 1] == '/';
        // A stray closing tag stops at zero; a negative depth would hide as many later levels.
        // "<dict><array></array><dict/></dict>" goes 1, 2, 1, 1, 0 and yields 2.
        if (closing)
            depth = depth > 0 ? depth - 1 : 0;
        else if (!selfClosing)
            deepest = std::max(deepest, ++depth);
    }
    return deepest;
}

Ptr fromMemory(std::string_view data)
{
    // libplist takes a 32-bit length, so larger data would be cut by the cast below.
    if (data.empty() || data.size() > UINT32_MAX)
        return nullptr;
    plist_t root = nullptr;
    // The result code is not needed: root stays null when parsing fails, and the caller then gets
    // an empty Ptr.
    plist_from_memory(data.data(), static_cast<uint32_t>(data.size()), &root);
    return Ptr(root);
}

} // namespace

Ptr parse(const std::string &data)
{
    // Zero bytes are ordinary in the binary form, so only data without its magic is refused for
    // holding one.
    if (!isBinary(data) && data.find('\0') != std::string::npos)
        return nullptr;
    return fromMemory(data);
}

Ptr parseOwnFile(std::string_view data)
{
    // The cheap tests run first, and the size limit also bounds the work of the nesting scan
    // further down.
    if (data.empty() || data.size() > kMaxOwnFileBytes || isBinary(data) ||
        data.find('\0') != std::string_view::npos)
        return nullptr;
    const size_t start = data.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || data[start] != '<')
        return nullptr;
    // This has to come before the parse, because the depth is limited to spare libplist the nested
    // input, not to judge its result.
    if (nestingDepth(data) > kMaxOwnFileDepth)
        return nullptr;
    return fromMemory(data);
}

std::string toXml(plist_t node)
{
    char *xml = nullptr;
    uint32_t len = 0;
    plist_to_xml(node, &xml, &len);
    // The text is copied out before libplist's buffer goes back through libplist's own release
    // function; a null buffer gives an empty string.
    std::string out = xml ? std::string(xml, len) : std::string();
    if (xml)
        plist_to_xml_free(xml);
    return out;
}

namespace {

// The length of the valid UTF-8 sequence of a character XML 1.0 allows at `s[i]`, or 0.
size_t xmlCharacterLength(std::string_view s, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80)
        return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' ? 1 : 0;
    // The lead byte sets the length. 0xC0 and 0xC1 could only start overlong forms and 0xF5 upward
    // lies beyond U+10FFFF, so these, like a lone continuation byte, give 0.
    size_t length = c >= 0xC2 && c <= 0xDF   ? 2
                    : c >= 0xE0 && c <= 0xEF ? 3
                    : c >= 0xF0 && c <= 0xF4 ? 4
                                             : 0;
    if (length == 0 || i + length > s.size())
        return 0;
    // The mask keeps the lead byte's payload bits, and each following byte adds six. E2 82 AC
    // starts as 2, becomes 0x82 and ends as 0x20AC, the euro sign.
    uint32_t code = c & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(s[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3F);
    }
    // The lead byte alone can't rule these out: E0 80 80 has a valid shape but decodes to 0, which
    // needs a single byte.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool excluded =
        (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF || code > 0x10FFFF;
    return overlong || excluded ? 0 : length;
}

void makeStringsXmlText(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        char *value = nullptr;
        plist_get_string_val(node, &value);
        if (value) {
            const std::string text = value;
            std::free(value);
            // Text that already passes is left untouched, so only offending nodes are rewritten.
            if (!isXmlText(text))
                plist_set_string_val(node, xmlText(text).c_str());
        }
        break;
    }
    case PLIST_ARRAY:
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
            makeStringsXmlText(plist_array_get_item(node, i));
        break;
    case PLIST_DICT: {
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            // The key comes back as a copy to free, while the value still belongs to the
            // dictionary; a null value marks the end. Values are changed in place and no entry is
            // added or removed, so the iterator stays valid.
            plist_dict_next_item(node, it, &key, &value);
            std::free(key);
            if (!value)
                break;
            makeStringsXmlText(value);
        }
        std::free(it);
        break;
    }
    default:
        break;
    }
}

} // namespace

bool isXmlText(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const size_t n = xmlCharacterLength(text, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::string xmlText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t n = xmlCharacterLength(text, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD"; // U+FFFD, the replacement character
            // Only one byte is skipped, so the scan picks up again at the next valid character: C3
            // followed by "A" becomes U+FFFD and "A", and a cut-off E2 82 becomes two U+FFFD.
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string toDocumentXml(plist_t node)
{
    makeStringsXmlText(node);
    return toXml(node);
}

namespace {
// The string of a node; nothing for another kind or a string with a NUL inside (on which
// libplist's own reader would abort).
std::optional<std::string> stringOf(plist_t node)
{
    if (plist_get_node_type(node) != PLIST_STRING)
        return std::nullopt;
    uint64_t length = 0;
    const char *p = plist_get_string_ptr(node, &length);
    if (!p || std::memchr(p, '\0', length))
        return std::nullopt;
    return std::string(p, length);
}

plist_t item(plist_t dict, const char *key)
{
    if (!dict || plist_get_node_type(dict) != PLIST_DICT)
        return nullptr;
    return plist_dict_get_item(dict, key);
}
} // namespace

std::string getString(plist_t dict, const char *key, const std::string &fallback)
{
    plist_t v = item(dict, key);
    std::optional<std::string> s = v ? stringOf(v) : std::nullopt;
    return s ? *s : fallback;
}

int64_t getInt(plist_t dict, const char *key, int64_t fallback)
{
    plist_t v = item(dict, key);
    if (!v)
        return fallback;
    if (plist_get_node_type(v) == PLIST_UINT) {
        uint64_t u = 0;
        plist_get_uint_val(v, &u);
        // Undoes the cast in setInt(): -1 is stored as 2^64-1 and comes back as -1.
        return static_cast<int64_t>(u);
    }
    if (plist_get_node_type(v) == PLIST_BOOLEAN) {
        uint8_t b = 0;
        plist_get_bool_val(v, &b);
        return b ? 1 : 0;
    }
    return fallback;
}

double getReal(plist_t dict, const char *key, double fallback)
{
    plist_t v = item(dict, key);
    if (!v)
        return fallback;
    if (plist_get_node_type(v) == PLIST_REAL) {
        double d = 0;
        plist_get_real_val(v, &d);
        return d;
    }
    // A whole number stored as an integer is accepted where a real is asked for.
    if (plist_get_node_type(v) == PLIST_UINT)
        return static_cast<double>(getInt(dict, key));
    return fallback;
}

bool getBool(plist_t dict, const char *key, bool fallback)
{
    plist_t v = item(dict, key);
    if (!v)
        return fallback;
    // Going through getInt() lets a non-zero integer count as true; passing the fallback as 1 or 0
    // preserves it when the value is of another kind.
    return getInt(dict, key, fallback ? 1 : 0) != 0;
}

std::vector<std::string> getStrings(plist_t dict, const char *key)
{
    std::vector<std::string> out;
    plist_t v = item(dict, key);
    if (!v || plist_get_node_type(v) != PLIST_ARRAY)
        return out;
    for (uint32_t i = 0; i < plist_array_get_size(v); ++i) {
        // Elements that aren't usable strings are skipped, so the result can be shorter than the
        // array and positions need not match.
        if (std::optional<std::string> s = stringOf(plist_array_get_item(v, i)))
            out.push_back(std::move(*s));
    }
    return out;
}

void setString(plist_t dict, const char *key, const std::string &value)
{
    // The dictionary takes the new node over and frees the one it replaces, so neither may be
    // freed here, and a pointer to the old value is dead after this.
    plist_dict_set_item(dict, key, plist_new_string(value.c_str()));
}

void setInt(plist_t dict, const char *key, int64_t value)
{
    plist_dict_set_item(dict, key, plist_new_uint(static_cast<uint64_t>(value)));
}

void setReal(plist_t dict, const char *key, double value)
{
    plist_dict_set_item(dict, key, plist_new_real(value));
}

void setBool(plist_t dict, const char *key, bool value)
{
    plist_dict_set_item(dict, key, plist_new_bool(value ? 1 : 0));
}

void setDate(plist_t dict, const char *key, int64_t unixSeconds)
{
    // Unix time 1700000000 is stored as 721692800. The difference must fit a signed 32-bit number.
    plist_dict_set_item(dict, key,
                        plist_new_date(static_cast<int32_t>(unixSeconds - kAppleEpochOffset), 0));
}

void setStrings(plist_t dict, const char *key, const std::vector<std::string> &values)
{
    plist_t arr = plist_new_array();
    for (const auto &s : values)
        plist_array_append_item(arr, plist_new_string(s.c_str()));
    // The array already owns its strings, and with this call the dictionary owns the array.
    plist_dict_set_item(dict, key, arr);
}

} // namespace tmutil::pl
