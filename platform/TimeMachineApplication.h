#pragma once

#include <QString>

// The application that shows the system's backups, to be launched by path: on macOS the one
// the system knows by its bundle identifier, wherever that system keeps it.
QString timeMachineApplication();
