#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

// The Info pane's "Last result:": how the last backup ended, when, and the tool's message in
// full; "-" while none is recorded.
QString lastResultText(const QVariant &lastResult, const QDateTime &now,
                       const std::function<QString(const QDateTime &)> &dateText);
