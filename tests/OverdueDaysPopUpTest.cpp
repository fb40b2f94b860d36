/*
 * Checks the list of day counts in the settings window against the stored preference in both
 * directions: the store decides which entry is shown, and a choice in the list is written back.
 * The second test builds a platform, controller and window of its own for each stored value, with
 * the value in place before the window is built.
 */
#include "platform/UserDefaults.h"
#include "tests/support/SettingsFixture.h"

namespace {

class OverdueDaysPopUp : public SettingsWindowTest
{
protected:
    QComboBox *list() { return control<QComboBox>("SettingsOverdueDays"); }
};

TEST_F(OverdueDaysPopUp, OffersDaysAsTagsShowsTheStoredValueAndStoresTheChoice)
{
    EXPECT_EQ(tags(list()), (std::vector<qint64>{0, 1, 2, 3, 5, 7, 10, 14, 21, 30}));
    EXPECT_EQ(list()->itemText(0), "-");
    EXPECT_EQ(list()->itemText(1), "1 Day");
    EXPECT_EQ(list()->currentIndex(), 6);
    EXPECT_EQ(selected(list()), 10); // the registered default

    tmutil.setStatus(propertyListDocument("<key>Running</key><integer>0</integer>"));
    choose(list(), 0);
    EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::OverdueDays), 0);
    choose(list(), 21);
    EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::OverdueDays), 21);
}

TEST(OverdueDaysPopUpStored, AValueSetByHandIsShownAsItIs)
{
    struct Case
    {
        QVariant stored;
        qint64 shown;
        int entries;
    };
    // 4 is not among the ten offered numbers and gets an entry of its own, hence 11. A negative or
    // huge number shows as 0, and text as the default of 10, without a new entry.
    for (const Case &c : {Case{qint64(4), 4, 11}, Case{qint64(-3), 0, 10},
                          Case{QStringLiteral("soon"), 10, 10}, Case{qint64(1) << 40, 0, 10}}) {
        TestPlatform test;
        test.defaults->setObject(c.stored, PreferenceKey::OverdueDays);
        HWAppDelegate controller{test.platform()};
        SettingsWindow &settings = *controller.settingsWindow;
        settings.ensureBuilt();
        const QComboBox *list = settingsControl<QComboBox>(settings, "SettingsOverdueDays");
        // With nothing selected the data would also convert to 0, which two of the cases expect,
        // so a selection is required first.
        EXPECT_GE(list->currentIndex(), 0);
        EXPECT_EQ(list->currentData().toLongLong(), c.shown) << c.stored.toString().toStdString();
        EXPECT_EQ(list->count(), c.entries) << c.stored.toString().toStdString();
    }
}

} // namespace
