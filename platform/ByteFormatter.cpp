#include "platform/Formatters.h"

#include "platform/IcuText.h"

#include <QCoreApplication>
#include <cmath>
#include <iterator>
#include <unicode/numberformatter.h>
#include <vector>

namespace {

struct Unit
{
    const char *name;
    int fractionDigits; // larger units show more digits, as file-size displays do
};

constexpr Unit units[] = {
    {QT_TRANSLATE_NOOP("ByteFormatter", "KB"), 0}, {QT_TRANSLATE_NOOP("ByteFormatter", "MB"), 1},
    {QT_TRANSLATE_NOOP("ByteFormatter", "GB"), 2}, {QT_TRANSLATE_NOOP("ByteFormatter", "TB"), 2},
    {QT_TRANSLATE_NOOP("ByteFormatter", "PB"), 2}, {QT_TRANSLATE_NOOP("ByteFormatter", "EB"), 2}};

constexpr int mostFractionDigits = 2;

// Rounds the way the text will show the value, so that 999,999 bytes read "1 MB", not "1000 KB".
double roundedTo(double value, int fractionDigits)
{
    const double scale = std::pow(10.0, fractionDigits);
    return std::floor(value * scale + 0.5) / scale;
}

} // namespace

// Building an ICU number formatter costs far more than using one: keep one per precision.
// They are built when a count is first written, since loading ICU costs megabytes and the idle
// menu writes none.
struct ByteFormatter::Private
{
    QString formatNumber(double value, int fractionDigits) const
    {
        if (numbers.empty())
            for (int digits = 0; digits <= mostFractionDigits; ++digits)
                numbers.push_back(
                    icu::number::NumberFormatter::withLocale(icu::Locale::getDefault())
                        .precision(icu::number::Precision::maxFraction(digits))
                        .roundingMode(UNUM_ROUND_HALFUP));
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString text =
            numbers[fractionDigits].formatDouble(value, status).toString(status);
        return U_SUCCESS(status) ? toQString(text) : QString::number(value, 'f', fractionDigits);
    }

    mutable std::vector<icu::number::LocalizedNumberFormatter> numbers;
};

ByteFormatter::ByteFormatter() : d(std::make_unique<Private>()) {}

ByteFormatter::~ByteFormatter() = default;

QString ByteFormatter::stringFromByteCount(qint64 count) const
{
    const QString sign = count < 0 ? QStringLiteral("-") : QString();
    // The magnitude as unsigned, so that the most negative count does not overflow.
    const quint64 magnitude = count < 0 ? 0 - quint64(count) : quint64(count);
    if (magnitude < 1000)
        return sign +
               (magnitude == 1
                    ? QCoreApplication::translate("ByteFormatter", "1 byte")
                    : QCoreApplication::translate("ByteFormatter", "%1 bytes").arg(magnitude));

    double value = double(magnitude) / 1000;
    for (size_t i = 0;; ++i) {
        const Unit &unit = units[i];
        const double shown = roundedTo(value, unit.fractionDigits);
        if (shown < 1000 || i + 1 == std::size(units))
            return sign + d->formatNumber(shown, unit.fractionDigits) + u' ' +
                   QCoreApplication::translate("ByteFormatter", unit.name);
        value /= 1000;
    }
}
