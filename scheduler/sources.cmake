# Layer 3: when a backup is due.
# One file a line (source and header); new files are appended here.
set(scheduler_sources
    scheduler/CatchUp.cpp scheduler/CatchUp.h
    scheduler/StartConditions.cpp scheduler/StartConditions.h
    scheduler/DiskWait.cpp scheduler/DiskWait.h
    scheduler/Verification.cpp scheduler/Verification.h
)
# The controller's operations of this concern, built with the app until they become
# components of this layer.
set(scheduler_controller_parts
    scheduler/IdleTime.cpp
    scheduler/ScheduleArithmetic.cpp
    scheduler/SchedulerTick.cpp
    scheduler/SystemWake.cpp
)
