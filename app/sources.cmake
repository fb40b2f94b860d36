# Layer 5: the composition root and the launch sequence; nothing includes it.
# One file a line (source and header); new files are appended here.
set(app_sources
    app/CommandLine.cpp app/CommandLine.h
    app/FirstRun.cpp app/FirstRun.h
    app/HWAppDelegate.cpp app/HWAppDelegate.h
    app/HelperDownload.cpp app/HelperDownload.h
    app/HelperInstall.cpp
    app/Launch.cpp
)
