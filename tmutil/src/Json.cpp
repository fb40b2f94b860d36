/*
 * Parses JSON text and reads single members out of it, reporting bad input without exceptions. A
 * syntax error becomes an empty optional; the typed readers look a key up through member and check
 * the type before converting, so a wrong shape ends in the fallback.
 */
#include "Json.h"

#include <cmath>
#include <limits>

namespace tmutil::json {

std::optional<Value> parse(std::string_view text)
{
    Value v = Value::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (v.is_discarded())
        return std::nullopt;
    return v;
}

const Value *member(const Value &object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    // The result points into `object`, so it is good only while that value lives unchanged.
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

long long integer(const Value &object, std::string_view key, long long fallback)
{
    const Value *v = member(object, key);
    if (!v || !v->is_number())
        return fallback;
    // The parser stores negative whole numbers as signed and the others as unsigned;
    // is_number_integer accepts both, hence the second test.
    if (v->is_number_integer() && !v->is_number_unsigned())
        return v->get<long long>();
    constexpr long long kMax = std::numeric_limits<long long>::max();
    if (v->is_number_unsigned())
        return v->get<unsigned long long>() > static_cast<unsigned long long>(kMax)
                   ? kMax
                   : static_cast<long long>(v->get<unsigned long long>());
    // Fractions and exponents arrive here: 2.9 gives 2, -2.9 gives -2 and 1e300 gives kMax.
    const double d = v->get<double>();
    if (std::isnan(d))
        return fallback;
    // Beyond ±2^63 the conversion would be undefined.
    if (d >= 9.2e18)
        return kMax;
    if (d <= -9.2e18)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(d);
}

double number(const Value &object, std::string_view key, double fallback)
{
    const Value *v = member(object, key);
    return v && v->is_number() ? v->get<double>() : fallback;
}

std::string string(const Value &object, std::string_view key)
{
    const Value *v = member(object, key);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

} // namespace tmutil::json
