#pragma once

#include <QByteArray>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// The status query's record of whatever `status -X` printed: "Status" (Idle, Running or
// Stopping), while running the phase, percent and progress the tool gave, and "LastResult"
// when the document has one. Safe on any bytes.
QVariantMap backupStatusFromToolOutput(const QByteArray &output);

// The "Destinations" array of what `destinationinfo -X` printed; none when the document is
// not a dictionary holding one. Safe on any bytes.
std::optional<QVariantList> destinationsFromToolOutput(const QByteArray &output);
