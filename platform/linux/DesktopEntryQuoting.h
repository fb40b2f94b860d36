#pragma once

#include <QString>

// One argument of a desktop entry's Exec key: quoted, with the characters that are special
// inside quotes escaped, "%" doubled so that it is no field code, and then escaped as a
// string value, as the Desktop Entry Specification requires.
QString desktopExecArgument(const QString &argument);
