/*
 * Translates the engine's short reason names into advice for the user and the action that goes
 * with it. A fixed table pairs each reason with its text and action; adviceFor() searches it and
 * translates the text it finds, and actionLabel() gives the wording for an action. Nothing is
 * stored between calls, so the order of calls does not matter.
 */
#include "health/FailureAdvice.h"

#include <QCoreApplication>

namespace {

// Holds plain pointers to literals, so the table can be constexpr. QT_TRANSLATE_NOOP only marks a
// text for the translation tools and leaves it as it is. Its context must stay the same as the one
// adviceFor() passes to translate(), or the translation is not found.
struct Entry
{
    const char *reason;
    const char *text; // translated when used
    FailureAction action;
};

// The engine's names for the causes it reports.
constexpr Entry entries[] = {
    {"NoDestination",
     QT_TRANSLATE_NOOP("FailureAdvice",
                       "No backup destination is set up. Choose where the backups go."),
     FailureAction::ChooseDestination},
    // A destination stored by an earlier version with an address this one refuses.
    {"DestinationRefused",
     QT_TRANSLATE_NOOP("FailureAdvice",
                       "The stored backup destination can no longer be used. Choose it again."),
     FailureAction::ChooseDestination},
    {"DiskAway",
     QT_TRANSLATE_NOOP("FailureAdvice",
                       "The backup disk is not connected. Connect it, or choose another "
                       "destination."),
     FailureAction::ChooseDestination},
    {"DiskFull",
     QT_TRANSLATE_NOOP("FailureAdvice",
                       "The backup destination is full. Free some space there, or choose a "
                       "larger destination."),
     FailureAction::ShowDetails},
    {"WrongPassword",
     QT_TRANSLATE_NOOP("FailureAdvice",
                       "The stored password no longer opens the backups (was it changed on "
                       "another computer?). Enter the current password."),
     FailureAction::EnterPassword},
    {"Unreachable",
     QT_TRANSLATE_NOOP("FailureAdvice",
                       "The backup server could not be reached. Check the network and that the "
                       "server is running; the next backup tries again."),
     FailureAction::ShowDetails},
    {"HostKeyChanged",
     QT_TRANSLATE_NOOP("FailureAdvice",
                       "The backup server's identity (its host key) has changed, so nothing was "
                       "sent. If the server really has a new key, check it and update it; "
                       "otherwise someone may be posing as the server."),
     FailureAction::ShowDetails},
    {"HostKeyUnknown",
     QT_TRANSLATE_NOOP("FailureAdvice",
                       "The backup server's identity (its host key) is not known yet, so "
                       "nothing was sent. Connect to it once with ssh to check and accept its "
                       "key."),
     FailureAction::ShowDetails},
    {"AccessDenied",
     QT_TRANSLATE_NOOP("FailureAdvice",
                       "The destination refused access: the folder cannot be written, or the "
                       "server refused the login. Check its permissions, or set the destination "
                       "up again with the right user name."),
     FailureAction::ChooseDestination},
    {"UnreadableFiles",
     QT_TRANSLATE_NOOP("FailureAdvice",
                       "Some files could not be read and are missing from the backup."),
     FailureAction::ShowDetails},
};

} // namespace

// The match is exact and case-sensitive: "DiskFull" gives its text with ShowDetails, "diskfull"
// gives nothing. Translating at each call uses the translators installed at that moment.
std::optional<FailureAdvice> adviceFor(const QString &reason)
{
    for (const Entry &entry : entries)
        if (reason == QLatin1String(entry.reason))
            return FailureAdvice{QCoreApplication::translate("FailureAdvice", entry.text),
                                 entry.action};
    // An empty or unlisted reason gives no advice; a Problem without advice shows the engine's own
    // message and offers ShowDetails.
    return std::nullopt;
}

QString actionLabel(FailureAction action)
{
    // There is no default label, so a compiler that warns about unhandled enum values can point
    // here when an action is added.
    switch (action) {
    case FailureAction::ChooseDestination:
        return QCoreApplication::translate("FailureAdvice", "Choose Destination...");
    case FailureAction::EnterPassword:
        return QCoreApplication::translate("FailureAdvice", "Enter Password...");
    case FailureAction::ShowDetails:
    case FailureAction::None:
        break;
    }
    // ShowDetails and None have no label of their own, so callers must expect an empty string.
    return {};
}
