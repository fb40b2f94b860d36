#pragma once

class QComboBox;
class UserDefaults;

// The Schedule pane's "Remind me after no backup for" pop-up: its entries carry the days as
// tags ("-", tag 0, turns the reminder off).
void appendOverdueDaysEntries(QComboBox *list);
// Selects the stored "OverdueDays", after it changed elsewhere too.
void showOverdueDays(QComboBox *list, const UserDefaults &defaults);
