# Layer 4: the backups window: the timeline, a backup's folders, versions, search and restore.
# One file a line (source and header); new files are appended here.
set(backups_sources
    backups/BackupFolderModel.cpp backups/BackupFolderModel.h
    backups/BackupsWindow.cpp backups/BackupsWindow.h
    backups/BackupsWindowControls.cpp
    backups/BackupsWindowFolders.cpp
    backups/BackupsWindowRestore.cpp
    backups/BackupsWindowSearch.cpp
    backups/BackupsWindowTimeline.cpp
    backups/BackupsWindowVersions.cpp
    backups/ConflictQuestion.cpp backups/ConflictQuestion.h
    backups/KeepBothName.cpp backups/KeepBothName.h
    backups/RestoreQueue.cpp backups/RestoreQueue.h
    backups/TimelineStrip.cpp backups/TimelineStrip.h
    backups/VersionsDialog.cpp backups/VersionsDialog.h
    backups/BackupBrowser.cpp backups/BackupBrowser.h
)
