#pragma once

class QWidget;
namespace Ui {
class SettingsWindow;
}

// Labels lend their fields a name (and Alt+key focus where they carry a mnemonic); the
// controls whose label does not say what they do carry a description.
void describeSettingsControls(Ui::SettingsWindow &ui);

// Tab goes through what can be changed or pressed in the page first, the read-only fields
// after it.
void putReadOnlyFieldsLast(QWidget *page);
