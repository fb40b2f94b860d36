# Layer 1: the seams and their production versions, typed preferences, formatters.
# One file a line (source and header); new files are appended here.
set(platform_sources
    platform/Alert.h
    platform/Application.h
    platform/BuiltInDateTexts.cpp platform/BuiltInDateTexts.h
    platform/ByteFormatter.cpp
    platform/Clock.h
    platform/ClosedOnExecPipe.h
    platform/DateTextProgram.cpp platform/DateTextProgram.h
    platform/DesktopWorkspace.cpp platform/DesktopWorkspace.h
    platform/DialogAlert.cpp platform/DialogAlert.h
    platform/FirstRunTexts.h
    platform/Formatters.cpp platform/Formatters.h
    platform/IcuDateFormats.cpp platform/IcuDateFormats.h
    platform/IcuText.h
    platform/IdleSource.h
    platform/InstanceFolder.h
    platform/InstanceGuard.h
    platform/LocalInstanceGuard.cpp platform/LocalInstanceGuard.h
    platform/LocalSocket.h
    platform/Log.h
    platform/LogCategories.cpp platform/LogCategories.h
    platform/LoginItems.h
    platform/NativeSettingsForm.h
    platform/NaturalDateReader.cpp platform/NaturalDateReader.h
    platform/NetworkState.h
    platform/Notifier.h
    platform/Platform.h
    platform/PowerSource.h
    platform/Preferences.cpp platform/Preferences.h
    platform/PreferencesFile.cpp platform/PreferencesFile.h
    platform/PrivateTemporaryFolder.cpp
    platform/ProductionPlatform.cpp platform/ProductionPlatform.h
    platform/QtApplication.cpp platform/QtApplication.h
    platform/QtRunLoop.cpp platform/QtRunLoop.h
    platform/QuitOnSignals.cpp platform/QuitOnSignals.h
    platform/RenderedIcon.cpp platform/RenderedIcon.h
    platform/RunLoop.h
    platform/SaturatingArithmetic.h
    platform/SleepMonitor.h
    platform/SystemClock.h
    platform/SystemIdleSource.h
    platform/SystemLog.cpp platform/SystemLog.h
    platform/SystemLoginItems.h
    platform/SystemNetworkState.h
    platform/SystemNotifier.h
    platform/SystemPowerSource.h
    platform/SystemSleepMonitor.h
    platform/TrayMenuClick.h
    platform/UnixTask.cpp platform/UnixTask.h
    platform/UserDefaults.cpp platform/UserDefaults.h
    platform/Workspace.h
    platform/DesktopTrash.cpp platform/DesktopTrash.h
    platform/DiskMonitor.h
    platform/HelperDownloadProgram.h
    platform/LoginItemStateNote.cpp
    platform/ProcessActivation.h
    platform/SystemDiskMonitor.h
    platform/TimeMachineApplication.h
    platform/Trash.h
    platform/IniTextReader.cpp platform/IniTextReader.h
    platform/IniValueReader.cpp platform/IniValueReader.h
    platform/Translations.cpp platform/Translations.h
)
set(platform_linux_sources
    platform/linux/AutostartProgram.cpp platform/linux/AutostartProgram.h
    platform/linux/ClosedOnExecPipe.cpp
    platform/linux/DBusIdleTime.cpp platform/linux/DBusIdleTime.h
    platform/linux/DesktopEntryQuoting.cpp platform/linux/DesktopEntryQuoting.h
    platform/linux/FirstRunTexts.cpp
    platform/linux/InstanceFolder.cpp
    platform/linux/LaunchApplication.cpp
    platform/linux/LocalSocket.cpp
    platform/linux/LogindWakeSignal.cpp platform/linux/LogindWakeSignal.h
    platform/linux/NativeSettingsForm.cpp
    platform/linux/SystemBusProperty.cpp platform/linux/SystemBusProperty.h
    platform/linux/SystemIdleSource.cpp
    platform/linux/SystemLoginItems.cpp
    platform/linux/SystemNetworkState.cpp
    platform/linux/SystemNotifier.cpp
    platform/linux/SystemPowerSource.cpp
    platform/linux/SystemSleepMonitor.cpp
    platform/linux/TrayMenuClick.cpp
    platform/linux/X11IdleTime.cpp platform/linux/X11IdleTime.h
    platform/linux/HelperDownloadProgram.cpp
    platform/linux/ProcessActivation.cpp
    platform/linux/SystemDiskMonitor.cpp
    platform/linux/TimeMachineApplication.cpp
    platform/linux/UDisksMountSignal.cpp platform/linux/UDisksMountSignal.h
)
# Built only on macOS, which cannot be built here: every file of the folder.
file(GLOB platform_macos_sources CONFIGURE_DEPENDS platform/macos/*.cpp platform/macos/*.h
    platform/macos/*.mm)
