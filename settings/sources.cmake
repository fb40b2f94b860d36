# Layer 4: the settings window's dialogs and controls.
# One file a line (source and header); new files are appended here.
set(settings_sources
    settings/AddressMasking.cpp settings/AddressMasking.h
    settings/DestinationDialog.h
    settings/DestinationDialogForm.cpp
    settings/DestinationDialogInput.cpp
    settings/DestinationDialogRun.cpp
    settings/EngineVersion.cpp settings/EngineVersion.h
    settings/PopUpEntries.cpp settings/PopUpEntries.h
    settings/SettingsResources.cpp settings/SettingsResources.h
    settings/StartAtLogin.cpp settings/StartAtLogin.h
    settings/FilesPane.cpp settings/FilesPane.h
    settings/FilesTexts.cpp settings/FilesTexts.h
    settings/RoomCheck.cpp settings/RoomCheck.h
    settings/KeepingTexts.cpp settings/KeepingTexts.h
    settings/KeepingPanel.cpp settings/KeepingPanel.h
    settings/FilesTab.cpp settings/FilesTab.h
    settings/DestinationPasswordNote.cpp settings/DestinationPasswordNote.h
    settings/PasswordEntryDialog.cpp settings/PasswordEntryDialog.h
    settings/SettingsWindow.cpp settings/SettingsWindow.h
    settings/SettingsCommands.cpp
    settings/SettingsPopulation.cpp
    settings/DestinationPanel.cpp
    settings/DestinationSetup.cpp settings/DestinationSetup.h
    settings/OverdueDaysPopUp.cpp settings/OverdueDaysPopUp.h
    settings/SettingsAccessibility.cpp settings/SettingsAccessibility.h
    settings/LastResultText.cpp settings/LastResultText.h
    resources/SettingsWindow.ui
    settings/FilesPaneActions.cpp
)
