#pragma once

#include <string>

namespace tmutil {

// Reads a repository password: from the terminal (no echo, asked twice) when standard input
// is one, otherwise the first line of standard input. Throws Failure.
std::string readPassword();

// Reads the password of an existing repository: asked once on a terminal (the repository tells
// whether it is right), otherwise the first line of standard input. Throws Failure.
std::string readExistingPassword();

// Reads the password of a server account (asked once on a terminal: a typing error shows when
// the server refuses it); otherwise the next line of standard input. Throws Failure.
std::string readServerPassword();

} // namespace tmutil
