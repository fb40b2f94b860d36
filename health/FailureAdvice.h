#pragma once

#include <QString>
#include <optional>

// What the user can do about a failed backup, from where it is told.
enum class FailureAction {
    None,
    ChooseDestination, // the destination dialog
    EnterPassword,     // the repository's changed password
    ShowDetails,       // the Info pane, which shows the engine's own message
};

// The program's own wording of a failure's cause, in the user's language, and the fix it
// offers. The engine's message stays the details.
struct FailureAdvice
{
    QString text;
    FailureAction action = FailureAction::ShowDetails;
};

// The advice for the cause the engine named in the last result's "Reason"; nothing for no
// cause (an engine that names none) or an unknown or unspecific one ("Other"), where the
// engine's message is all there is to say.
std::optional<FailureAdvice> adviceFor(const QString &reason);

// The label of the notification button that offers the fix; empty for none.
QString actionLabel(FailureAction action);
