#pragma once

#include <QString>

// The program an autostart entry names: the one running, so that a build started from its
// folder starts again from there, unless its file is gone (a package upgrade replaces the
// file while the old program runs); then the installed program, which is what runs next.
QString autostartProgram(const QString &runningProgram, const QString &installedProgram);
