# Layer 3: failures, unreadable files, overdue backups and what was told.
# One file a line (source and header); new files are appended here.
set(health_sources
    health/BackupHealth.cpp health/BackupHealth.h
    health/MadeRoomText.cpp health/MadeRoomText.h
    health/FailureAdvice.cpp health/FailureAdvice.h
)
