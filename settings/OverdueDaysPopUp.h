#pragma once

class HWAppDelegate;
class QComboBox;

// The Schedule pane's "Remind me after no backup for" pop-up: its entries carry the days as
// tags ("-", tag 0, turns the reminder off), it shows the stored "OverdueDays" and stores the
// user's choice.
void connectOverdueDaysPopUp(QComboBox *list, HWAppDelegate &controller);
// Selects the stored "OverdueDays" again, after it changed elsewhere.
void showOverdueDays(QComboBox *list, const HWAppDelegate &controller);
