/*
 * Writes the last backup's result as one line with outcome and date, followed by the tool's
 * message on lines of its own. readLastResult() decides whether there is a result at all; the
 * message is then taken from the raw record again, not from the parsed result.
 */
#include "settings/LastResultText.h"

#include "settings/SettingsWindow.h"
#include "timemachine/LastResult.h"

namespace {

QString outcomeText(LastResult::Outcome outcome)
{
    switch (outcome) {
    case LastResult::Outcome::Done:
        return SettingsWindow::tr("Completed");
    case LastResult::Outcome::Failed:
        return SettingsWindow::tr("Failed");
    case LastResult::Outcome::Unreadable:
        return SettingsWindow::tr("Completed, some files could not be read");
    case LastResult::Outcome::Stopped:
        return SettingsWindow::tr("Stopped");
    case LastResult::Outcome::Waiting:
        return SettingsWindow::tr("Waiting for its disk");
    }
    // The switch has no default, so a compiler can warn when an outcome is added without a text;
    // such a value would end here as an empty string.
    return {};
}

// The tool's message as it wrote it, lines kept, other control characters dropped.
QString fullMessage(const QVariant &lastResult)
{
    QString message = lastResult.toMap().value(QStringLiteral("Message")).toString();
    // Tabs and carriage returns are control characters too, so "a\r\nb" becomes "a\nb".
    message.removeIf([](QChar c) { return c.category() == QChar::Other_Control && c != '\n'; });
    return message.trimmed();
}

} // namespace

QString lastResultText(const QVariant &lastResult, const QDateTime &now,
                       const std::function<QString(const QDateTime &)> &dateText)
{
    const std::optional<LastResult> result = readLastResult(lastResult, now);
    if (!result)
        return QStringLiteral("-");
    const QString head =
        SettingsWindow::tr("%1, %2").arg(outcomeText(result->outcome), dateText(result->date));
    const QString message = fullMessage(lastResult);
    return message.isEmpty() ? head : head + QLatin1Char('\n') + message;
}
