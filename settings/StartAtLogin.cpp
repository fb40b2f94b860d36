#include "app/HWAppDelegate.h"

#include "platform/Alert.h"
#include "platform/Log.h"
#include "platform/LogCategories.h"
#include "platform/LoginItems.h"
#include "platform/UserDefaults.h"

#include "BuildSettings.h"

namespace {

void showRefusal(Alert &alert, const QString &text)
{
    AlertSpec refusal;
    refusal.message = QStringLiteral("An error ocurred");
    refusal.defaultButton = QStringLiteral("OK");
    refusal.informativeText = text;
    alert.runModal(refusal);
}

} // namespace

void HWAppDelegate::setAutoStart(bool wanted)
{
    UserDefaults &defaults = platform.defaults;
    const QString loginItem = QStringLiteral(BRINDLEWICK_LOGIN_ITEM_ID);
    // The choice is stored before the system is asked and taken back if it refuses.
    defaults.setBool(wanted, PreferenceKey::AutoStart);
    if (wanted) {
        platform.log.info(lcSettings(), QStringLiteral("Setting Autostart: ON"));
        if (!platform.loginItems.setEnabled(loginItem, true)) {
            showRefusal(platform.alert,
                        QStringLiteral("Couldn't add Helper App to launch at login item list."));
            defaults.setBool(false, PreferenceKey::AutoStart);
        }
    } else {
        platform.log.info(lcSettings(), QStringLiteral("Setting Autostart: OFF"));
        if (!platform.loginItems.setEnabled(loginItem, false)) {
            showRefusal(
                platform.alert,
                QStringLiteral("Couldn't remove Helper App from launch at login item list."));
            defaults.setBool(true, PreferenceKey::AutoStart);
        }
    }

    const bool autoStart = defaults.boolForKey(PreferenceKey::AutoStart);
    if (SettingsAutostart)
        SettingsAutostart->setChecked(autoStart);
    if (MenuStartAtLogin)
        MenuStartAtLogin->setChecked(autoStart);
}

void HWAppDelegate::onStartAtLoginBoxClicked()
{
    if (SettingsAutostart)
        setAutoStart(SettingsAutostart->checkState() == Qt::Checked);
}

void HWAppDelegate::onStartAtLoginTriggered()
{
    // A checkable Qt action has already flipped its mark when it reports the choice, so the
    // mark as it stood before the click is the confirmed choice it mirrors.
    if (MenuStartAtLogin)
        setAutoStart(!platform.defaults.boolForKey(PreferenceKey::AutoStart));
}
