# Layer 2: the tool client: the tool's documents read into typed records, its gate.
# One file a line (source and header); new files are appended here.
set(timemachine_sources
    timemachine/LastResult.cpp timemachine/LastResult.h
    timemachine/LastVerification.cpp timemachine/LastVerification.h
    timemachine/PropertyList.cpp timemachine/PropertyList.h
    timemachine/ToolFailure.cpp timemachine/ToolFailure.h
    timemachine/ToolGate.cpp timemachine/ToolGate.h
    timemachine/AppleFilesClient.cpp
    timemachine/BackupCatalog.h
    timemachine/BackupCatalogFactory.h
    timemachine/CatalogFolders.cpp timemachine/CatalogFolders.h
    timemachine/DestinationRoom.cpp timemachine/DestinationRoom.h
    timemachine/FilesClient.h
    timemachine/SequentialTool.cpp timemachine/SequentialTool.h
    timemachine/StandInBackupCatalog.cpp timemachine/StandInBackupCatalog.h
    timemachine/StandInFilesClient.cpp
    timemachine/ToolDocuments.cpp timemachine/ToolDocuments.h
    timemachine/ToolClient.cpp timemachine/ToolClient.h
    timemachine/CancellableToolRun.cpp timemachine/CancellableToolRun.h
)
# The backups' catalog of each system: the stand-in's on Linux, Apple's backup folders on macOS
# (which cannot be built here).
if(APPLE)
    list(APPEND timemachine_sources timemachine/macos/AppleBackupCatalog.cpp
        timemachine/macos/AppleBackupCatalog.h timemachine/macos/MakeBackupCatalog.cpp)
else()
    list(APPEND timemachine_sources timemachine/linux/MakeBackupCatalog.cpp)
endif()
