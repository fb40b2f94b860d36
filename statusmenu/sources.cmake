# Layer 4: the tray item's images, menu lines and tooltip.
# One file a line (source and header); new files are appended here.
set(statusmenu_sources
    statusmenu/HealthLine.cpp statusmenu/HealthLine.h
    statusmenu/StatusImages.cpp statusmenu/StatusImages.h
    statusmenu/MenuText.cpp statusmenu/MenuText.h
    statusmenu/TrayToolTip.cpp statusmenu/TrayToolTip.h
    statusmenu/CommandHold.cpp statusmenu/CommandHold.h
    statusmenu/StatusLines.cpp statusmenu/StatusLines.h
    statusmenu/StatusMenu.cpp statusmenu/StatusMenu.h
)
