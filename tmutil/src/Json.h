#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tmutil::json {

using Value = nlohmann::json;

// One complete JSON text (restic prints one object per line with --json); nothing when it is
// not valid JSON.
std::optional<Value> parse(std::string_view text);

// Readers of an object's members that never throw: a missing member, one of another type or
// a value that is no object gives the fallback.
const Value *member(const Value &object, std::string_view key);
// A number as an integer (truncated toward zero, clamped to the range of long long).
long long integer(const Value &object, std::string_view key, long long fallback = 0);
double number(const Value &object, std::string_view key, double fallback = 0);
std::string string(const Value &object, std::string_view key);

} // namespace tmutil::json
