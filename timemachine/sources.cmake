# Layer 2: the tool client: the tool's documents read into typed records, its gate.
# One file a line (source and header); new files are appended here.
set(timemachine_sources
    timemachine/LastResult.cpp timemachine/LastResult.h
    timemachine/PropertyList.cpp timemachine/PropertyList.h
    timemachine/ToolFailure.cpp timemachine/ToolFailure.h
    timemachine/ToolGate.cpp timemachine/ToolGate.h
)
# The controller's operations of this concern, built with the app until they become
# components of this layer.
set(timemachine_controller_parts
    timemachine/BackupControl.cpp
    timemachine/BackupStatus.cpp
    timemachine/DestinationInfo.cpp
    timemachine/ToolRunner.cpp
)
