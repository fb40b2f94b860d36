/*
 * Moves three schedule options between their check boxes and the stored preferences. Each click
 * handler stores its box's state and then has the scheduler update its plan;
 * setScheduleOptionBoxes() goes the other way and only shows what is stored.
 */
#include "app/HWAppDelegate.h"
#include "scheduler/BackupScheduler.h"

#include "platform/UserDefaults.h"

namespace {

void storeChecked(HWAppDelegate &controller, QCheckBox *box, const QString &key)
{
    // Without a box there is no state to store, so the preference and the plan both stay as they
    // are.
    if (!box)
        return;
    // Stored before updatePlan(), so that a plan made from the preferences sees the new value.
    controller.platform.defaults.setBool(box->isChecked(), key);
    // The menu line may have said that a backup waits for this very option.
    controller.backupScheduler->updatePlan();
}

void showChecked(const HWAppDelegate &controller, QCheckBox *box, const QString &key)
{
    // setChecked() does not emit clicked(), so showing a value does not run a handler connected to
    // that signal.
    if (box)
        box->setChecked(controller.platform.defaults.boolForKey(key));
}

} // namespace

void HWAppDelegate::setScheduleOptionBoxes()
{
    showChecked(*this, SettingsCatchUp, PreferenceKey::CatchUpMissedBackups);
    showChecked(*this, SettingsSkipOnBattery, PreferenceKey::SkipOnBattery);
    showChecked(*this, SettingsSkipOnMeteredNetwork, PreferenceKey::SkipOnMeteredNetwork);
}

void HWAppDelegate::onCatchUpClicked()
{
    storeChecked(*this, SettingsCatchUp, PreferenceKey::CatchUpMissedBackups);
}

void HWAppDelegate::onSkipOnBatteryClicked()
{
    storeChecked(*this, SettingsSkipOnBattery, PreferenceKey::SkipOnBattery);
}

void HWAppDelegate::onSkipOnMeteredNetworkClicked()
{
    storeChecked(*this, SettingsSkipOnMeteredNetwork, PreferenceKey::SkipOnMeteredNetwork);
}
