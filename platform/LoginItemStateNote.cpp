/*
 * Maps a login item's state to a translated sentence, or to an empty text for the states that need
 * none.
 */
#include "platform/LoginItems.h"

#include <QCoreApplication>

QString loginItemStateNote(LoginItemState state)
{
    // Without a default label, a compiler can warn when a new state has no case.
    switch (state) {
    case LoginItemState::AwaitingApproval:
        return QCoreApplication::translate(
            "LoginItems", "Brindlewick starts at login once you allow it in System Settings, "
                          "General, Login Items.");
    case LoginItemState::Unknown:
        return QCoreApplication::translate(
            "LoginItems", "The system did not say whether Brindlewick starts at login.");
    case LoginItemState::Enabled:
    case LoginItemState::Disabled:
        break;
    }
    return {};
}
