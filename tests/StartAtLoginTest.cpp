/*
 * Drives the start at login choice through the check box, the menu item and a direct call, and
 * checks that each asks the login item service and ends in what the service confirmed. The stored
 * setting, the check box and the menu mark must agree after each change, whether it was accepted
 * or refused. The fixture loads the interface first, because the tests reach both controls through
 * the controller. Answers of the service and the alert are set before the change that needs them.
 */
#include "statusmenu/StatusMenu.h"
#include "tests/support/SettingsFixture.h"

#include "platform/UserDefaults.h"
#include "settings/StartAtLogin.h"

#include "BuildSettings.h"

namespace {

using namespace PreferenceKey;

class StartAtLogin : public SettingsWindowTest
{
protected:
    StartAtLogin()
    {
        controller.loadMainInterface();
        controller.settingsWindow->startUpReached();
    }

    // Brings all three places to one state without asking for a change: in Qt, setChecked() emits
    // toggled, but neither clicked nor triggered.
    void start(bool autoStart)
    {
        test.defaults->setBool(autoStart, AutoStart);
        settingsControl<QCheckBox>(*controller.settingsWindow, "SettingsAutostart")
            ->setChecked(autoStart);
        menuItem().setChecked(autoStart);
    }

    QAction &menuItem() { return controller.statusMenu->startAtLoginItem(); }
};

TEST_F(StartAtLogin, EveryPathAsksTheSystemAndShowsTheConfirmedChoice)
{
    enum class Via { CheckBox, MenuItem, Call };
    struct Case
    {
        const char *name;
        bool before;
        Via via;
        bool accept;
        // Passed on only by Via::Call. A click or trigger flips the control, so for those rows it
        // has to be the opposite of before.
        bool wanted;
        QString refusal; // empty: no alert
    };
    const QString cannotAdd = "Couldn't add Helper App to launch at login item list.";
    const QString cannotRemove = "Couldn't remove Helper App from launch at login item list.";
    const std::vector<Case> cases = {
        {"tick, accepted", false, Via::CheckBox, true, true, {}},
        {"tick, refused", false, Via::CheckBox, false, true, cannotAdd},
        {"untick, refused", true, Via::CheckBox, false, false, cannotRemove},
        {"menu item on, accepted", true, Via::MenuItem, true, false, {}},
        {"menu item off, refused", false, Via::MenuItem, false, true, cannotAdd},
        {"same value again, refused", true, Via::Call, false, true, cannotAdd},
        {"off again, accepted", false, Via::Call, true, false, {}},
    };
    for (const Case &change : cases) {
        start(change.before);
        test.loginItems.accept = change.accept;
        // Cleared after start(), so that the lists hold only what the change itself causes.
        test.loginItems.calls.clear();
        test.alert.shown.clear();
        test.log.lines.clear();
        if (!change.refusal.isEmpty())
            test.alert.answerNext(1);

        switch (change.via) {
        case Via::CheckBox:
            settingsControl<QCheckBox>(*controller.settingsWindow, "SettingsAutostart")->click();
            break;
        case Via::MenuItem:
            menuItem().trigger(); // flips its mark first, as a click does
            break;
        case Via::Call:
            controller.startAtLogin->setWanted(change.wanted);
            break;
        }

        // A refusal ends in the opposite of the wanted value, not in the earlier one: "same value
        // again, refused" begins on, asks for on and ends off.
        const bool confirmed = change.accept ? change.wanted : !change.wanted;
        // Comparing the whole list also catches a second request, such as one caused by setting a
        // control back.
        EXPECT_EQ(test.loginItems.calls, (std::vector<std::pair<QString, bool>>{
                                             {BRINDLEWICK_LOGIN_ITEM_ID, change.wanted}}))
            << change.name;
        EXPECT_EQ(test.log.lines,
                  QStringList{change.wanted ? "Setting Autostart: ON" : "Setting Autostart: OFF"})
            << change.name;
        EXPECT_EQ(test.defaults->boolForKey(AutoStart), confirmed) << change.name;
        EXPECT_EQ(settingsControl<QCheckBox>(*controller.settingsWindow, "SettingsAutostart")
                      ->isChecked(),
                  confirmed)
            << change.name;
        EXPECT_EQ(menuItem().isChecked(), confirmed) << change.name;
        if (change.refusal.isEmpty()) {
            EXPECT_TRUE(test.alert.shown.empty()) << change.name;
            continue;
        }
        // Stops the test here if there is no alert, since front() on an empty list is undefined.
        ASSERT_EQ(test.alert.shown.size(), 1u) << change.name;
        const AlertSpec &alert = test.alert.shown.front();
        EXPECT_EQ(alert.message, "An error ocurred");
        EXPECT_EQ(alert.defaultButton, "OK");
        EXPECT_TRUE(alert.alternateButton.isEmpty() && alert.otherButton.isEmpty());
        EXPECT_EQ(alert.informativeText, change.refusal) << change.name;
    }
}

TEST_F(StartAtLogin, StatusMenuItemTogglesFromWhatItShowed)
{
    QAction &item = menuItem();
    item.setChecked(false);
    // The mark was off, so this asks for on; the second trigger below starts from on and asks for
    // off.
    item.trigger();
    EXPECT_TRUE(test.defaults->boolForKey(AutoStart));
    EXPECT_TRUE(item.isChecked());
    EXPECT_TRUE(
        settingsControl<QCheckBox>(*controller.settingsWindow, "SettingsAutostart")->isChecked());

    test.loginItems.accept = false;
    test.alert.answerNext(1);
    item.trigger();
    EXPECT_EQ(test.alert.shown.back().informativeText,
              "Couldn't remove Helper App from launch at login item list.");
    EXPECT_TRUE(test.defaults->boolForKey(AutoStart));
    EXPECT_TRUE(item.isChecked());
    // The list is not cleared between the triggers, so it shows both requests in order.
    EXPECT_EQ(test.loginItems.calls,
              (std::vector<std::pair<QString, bool>>{{BRINDLEWICK_LOGIN_ITEM_ID, true},
                                                     {BRINDLEWICK_LOGIN_ITEM_ID, false}}));
}

TEST_F(StartAtLogin, RefusalIsUndoneOnlyAfterTheAlertCloses)
{
    // Starts as false, so the test also fails if the alert's callback never runs.
    bool storedWhileAsked = false;
    test.loginItems.accept = false;
    test.alert.answerNext(1, {}, [&] { storedWhileAsked = test.defaults->boolForKey(AutoStart); });
    controller.startAtLogin->setWanted(true);
    EXPECT_TRUE(storedWhileAsked);
    EXPECT_FALSE(test.defaults->boolForKey(AutoStart));
}

} // namespace
