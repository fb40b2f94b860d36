#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tmutil::json {

// A small reader for the one-object-per-line JSON that restic prints with --json.
struct Value
{
    using Array = std::vector<Value>;
    using Object = std::map<std::string, Value, std::less<>>;
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>,
                 std::shared_ptr<Object>>
        v = nullptr;

    bool isObject() const { return std::holds_alternative<std::shared_ptr<Object>>(v); }
    bool isArray() const { return std::holds_alternative<std::shared_ptr<Array>>(v); }
    // Member of an object, or null when absent or not an object.
    const Value *get(std::string_view key) const;
    // A number as an integer (truncated), a missing or non-numeric value as `fallback`.
    long long integer(std::string_view key, long long fallback = 0) const;
    double number(std::string_view key, double fallback = 0) const;
    bool has(std::string_view key) const { return get(key) != nullptr; }
    std::string string(std::string_view key) const;
    const Array *array() const;
};

// Parses one complete JSON text; nothing when it is not valid JSON.
std::optional<Value> parse(std::string_view text);

} // namespace tmutil::json
