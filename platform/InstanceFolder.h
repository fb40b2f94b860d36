#pragma once

#include <QString>

// The folder for the session's lock and socket, private to the user: the session's runtime
// folder when this user owns it and nobody else may enter it, else privateTemporaryFolder(),
// else privateStateFolder(). Empty only when none of them can be had.
QString instanceFolder();

// `path`, created with mode 0700 when missing. Empty unless it is a real folder (no symbolic
// link) owned by this user that nobody else can enter.
QString privateFolder(const QString &path);

// "<temporary folder>/<name>-<uid>" as privateFolder() makes it.
QString privateTemporaryFolder(const QString &name);

// "<the user's state folder>/<name>" as privateFolder() makes it: $XDG_STATE_HOME when it is
// an absolute path, else ~/.local/state (made with mode 0700 where missing). Nobody else can
// have made it first.
QString privateStateFolder(const QString &name);
