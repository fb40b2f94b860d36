#include "platform/NaturalDateReader.h"

#include "platform/Clock.h"

NaturalDateReader::NaturalDateReader(const Clock &clock) : clock(clock) {}

QDateTime NaturalDateReader::dateFromString(const QString &) const
{
    return QDateTime(); // placeholder until the reader lands
}
