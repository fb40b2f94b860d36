#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <plist/plist.h>
#include <string>
#include <string_view>
#include <vector>

namespace tmutil::pl {

struct Deleter
{
    void operator()(void *p) const { plist_free(static_cast<plist_t>(p)); }
};
// An owned property-list node (a root; nodes inside a container belong to the container).
using Ptr = std::unique_ptr<void, Deleter>;

Ptr newDict();
Ptr parse(const std::string &data); // XML or binary; null on failure
// One of the stand-in's own files, which it always writes as XML: null unless `data` is an XML
// property list within the bounds below. libplist 2.2 aborts on a NUL inside a string, and
// a file of ours holds no NUL, binary form or deep nesting unless it was damaged.
inline constexpr size_t kMaxOwnFileBytes = 1 << 20;
inline constexpr int kMaxOwnFileDepth = 16;
Ptr parseOwnFile(std::string_view data);
std::string toXml(plist_t node);
// For a document printed to a reader: every string made XML text first (below), so that a
// strict XML reader accepts it whatever the stand-in's files or restic's messages held.
// `node` is changed.
std::string toDocumentXml(plist_t node);

// True for valid UTF-8 holding only characters XML 1.0 allows (no control characters but
// tab, newline and carriage return; no surrogates, U+FFFE or U+FFFF).
bool isXmlText(std::string_view text);
// `text` with every byte that is not part of such a character replaced by U+FFFD.
std::string xmlText(std::string_view text);

// Readers of a dictionary; a missing key, one of another kind or a string with a NUL inside
// gives the fallback.
std::string getString(plist_t dict, const char *key, const std::string &fallback = {});
int64_t getInt(plist_t dict, const char *key, int64_t fallback = 0);
double getReal(plist_t dict, const char *key, double fallback = 0);
bool getBool(plist_t dict, const char *key, bool fallback = false);
std::vector<std::string> getStrings(plist_t dict, const char *key);

// Writers; each replaces the key's value.
void setString(plist_t dict, const char *key, const std::string &value);
void setInt(plist_t dict, const char *key, int64_t value);
void setReal(plist_t dict, const char *key, double value);
void setBool(plist_t dict, const char *key, bool value);
// A <date>, given as seconds since 1970.
void setDate(plist_t dict, const char *key, int64_t unixSeconds);
void setStrings(plist_t dict, const char *key, const std::vector<std::string> &values);

} // namespace tmutil::pl
