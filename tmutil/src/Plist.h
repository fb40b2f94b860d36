#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <plist/plist.h>
#include <string>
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
std::string toXml(plist_t node);

// Readers of a dictionary; a missing key or one of another kind gives the fallback.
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
