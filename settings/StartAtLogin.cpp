/*
 * Changes the start-at-login choice in the store and at the system together. setWanted() stores
 * the choice, asks the system, and on a refusal shows an alert and stores the opposite, then
 * reports what the store holds.
 */
#include "settings/StartAtLogin.h"

#include "platform/Alert.h"
#include "platform/Log.h"
#include "platform/LogCategories.h"
#include "platform/LoginItems.h"
#include "platform/Preferences.h"

#include "BuildSettings.h"

namespace {

void showRefusal(Alert &alert, const QString &text)
{
    AlertSpec refusal;
    refusal.message = StartAtLogin::tr("An error ocurred");
    refusal.defaultButton = StartAtLogin::tr("OK");
    refusal.informativeText = text;
    alert.runModal(refusal);
}

} // namespace

StartAtLogin::StartAtLogin(Preferences &preferences, LoginItems &loginItems, Alert &alert, Log &log,
                           QObject *parent)
    : QObject(parent), preferences(preferences), loginItems(loginItems), alert(alert), log(log)
{
}

bool StartAtLogin::enabled() const
{
    return preferences.autoStart();
}

// Both directions run the same steps. Asking for true when the system refuses stores true, then
// false, and ends with changed(false).
void StartAtLogin::setWanted(bool wanted)
{
    const QString loginItem = QStringLiteral(BRINDLEWICK_LOGIN_ITEM_ID);
    preferences.setAutoStart(wanted);
    if (wanted) {
        log.info(lcSettings(), QStringLiteral("Setting Autostart: ON"));
        if (!loginItems.setEnabled(loginItem, true)) {
            showRefusal(alert, tr("Couldn't add Helper App to launch at login item list."));
            preferences.setAutoStart(false);
        }
    } else {
        log.info(lcSettings(), QStringLiteral("Setting Autostart: OFF"));
        if (!loginItems.setEnabled(loginItem, false)) {
            showRefusal(alert, tr("Couldn't remove Helper App from launch at login item list."));
            preferences.setAutoStart(true);
        }
    }
    // The value is read back from the store because wanted no longer holds after a refusal.
    emit changed(enabled());
}
