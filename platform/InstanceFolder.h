#pragma once

#include <QString>

// The folder for the session's lock and socket, private to the user; empty when no safe one
// can be had.
QString instanceFolder();

// "<temporary folder>/<name>-<uid>", created with mode 0700 when missing. Empty unless it is
// a real folder (no symbolic link) owned by this user that nobody else can enter.
QString privateTemporaryFolder(const QString &name);
