# Layer 3: when a backup is due.
# One file a line (source and header); new files are appended here.
set(scheduler_sources
    scheduler/CatchUp.cpp scheduler/CatchUp.h
    scheduler/StartConditions.cpp scheduler/StartConditions.h
    scheduler/DiskWait.cpp scheduler/DiskWait.h
    scheduler/Verification.cpp scheduler/Verification.h
    scheduler/IdleTime.cpp scheduler/IdleTime.h
    scheduler/ScheduleArithmetic.cpp scheduler/ScheduleArithmetic.h
    scheduler/BackupScheduler.cpp scheduler/BackupScheduler.h
    scheduler/BackupCommands.cpp scheduler/BackupCommands.h
)
