/*
 * Formats sizes and counts in the user's locale, with approximateBytes() supplying the size in
 * each sentence.
 */
#include "settings/FilesTexts.h"

#include <QCoreApplication>
#include <QLocale>
#include <cmath>

QString approximateBytes(qint64 bytes)
{
    static const char *const units[] = {"bytes", "KB", "MB", "GB", "TB", "PB", "EB"};
    if (bytes < 1000)
        return bytes == 1 ? QCoreApplication::translate("ByteFormatter", "1 byte")
                          : QCoreApplication::translate("ByteFormatter", "%1 bytes")
                                .arg(QLocale().toString(qMax<qint64>(bytes, 0)));
    double value = double(bytes);
    int unit = 0;
    // Rounded as shown, so that 999,999 bytes read "1 MB", not "1000 KB".
    while (unit < 6) {
        const double shown = value < 10 ? std::round(value * 10) / 10 : std::round(value);
        if (shown < 1000)
            break;
        value /= 1000;
        ++unit;
    }
    // KB never gets a decimal: 1,700 bytes read "2 KB", but 1,700,000 read "1.7 MB".
    const int decimals = value < 10 && unit > 1 ? 1 : 0;
    QString number = QLocale().toString(value, 'f', decimals);
    // Drops a decimal that is zero. 9,960,000 bytes format as "10.0" and end up as "10 MB".
    if (decimals && number.endsWith(QLocale().zeroDigit()) &&
        number.at(number.size() - 2) == QLocale().decimalPoint().at(0))
        number.chop(2);
    return QStringLiteral("%1 %2").arg(number,
                                       QCoreApplication::translate("ByteFormatter", units[unit]));
}

QString estimateSentence(qint64 files, qint64 bytes)
{
    return QCoreApplication::translate("FilesPane", "About %1 in %2 files will be backed up")
        .arg(approximateBytes(bytes), QLocale().toString(files));
}

QString countingSentence(qint64 files, qint64 bytes)
{
    return QCoreApplication::translate("FilesPane", "Counting... %1 files, %2 so far")
        .arg(QLocale().toString(files), approximateBytes(bytes));
}

// Equal figures count as enough room and give no warning.
QString tooSmallWarning(qint64 freeBytes, qint64 neededBytes)
{
    if (freeBytes < 0 || neededBytes < 0 || freeBytes >= neededBytes)
        return {};
    return QCoreApplication::translate("FilesPane",
                                       "This disk has %1 free; the first backup needs about %2")
        .arg(approximateBytes(freeBytes), approximateBytes(neededBytes));
}
