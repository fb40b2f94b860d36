#pragma once

#include <QtGlobal>
#include <QtNumeric>
#include <limits>

// Hand-edited preferences can hold any 64-bit number, and totals grow for as long as the
// preferences live: sums and differences stop at the ends of the range instead of wrapping round.
inline qint64 saturatingAdd(qint64 first, qint64 second)
{
    qint64 result = 0;
    if (!qAddOverflow(first, second, &result))
        return result;
    return second > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

inline qint64 saturatingSubtract(qint64 first, qint64 second)
{
    qint64 result = 0;
    if (!qSubOverflow(first, second, &result))
        return result;
    return second < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}
