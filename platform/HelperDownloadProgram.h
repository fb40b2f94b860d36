#pragma once

#include <QString>

// Where the program that downloads the helper script is: a build setting on Linux (installed
// beside the stand-in), inside the app bundle beside the executable on macOS.
QString helperDownloadProgram();
