#include "platform/TimeMachineApplication.h"

// There is no such application here (the stand-in's backups are shown by the app itself);
// the path is the one the command has always asked for, and launching it fails harmlessly.
QString timeMachineApplication()
{
    return QStringLiteral("/Applications/Time Machine.app");
}
