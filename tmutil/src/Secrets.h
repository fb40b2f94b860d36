#pragma once

#include "Config.h"
#include "Paths.h"

#include <string>

namespace tmutil::secrets {

// Repository passwords. They are kept in the desktop's Secret Service (through the
// `secret-tool` program, package libsecret-tools) when one answers on the session bus, and
// otherwise in a file of mode 0600 under <config>/passwords/<destination ID>. They are handed
// to restic through a pipe (--password-file /dev/fd/3), never on a command line.

// Throws Failure for a password restic cannot take as it is (empty, too long, control
// characters, blanks at either end: restic trims a password file).
void check(const std::string &password);

// A destination keeps up to two secrets: its repository's password and the password in its
// server address (a REST server's account), kept the same way but apart (file "<ID>.address").
enum class Item { RepositoryPassword, AddressPassword };

struct Stored
{
    std::string store; // "secret-service" or "file"
    std::string note;  // what to tell the user
};
Stored store(const Paths &paths, const std::string &id, const std::string &label,
             const std::string &password, Item item = Item::RepositoryPassword);

// The destination's repository password; throws Failure with a message for the user.
std::string load(const Paths &paths, const Destination &destination);
std::string load(const Paths &paths, const std::string &id, const std::string &name,
                 const std::string &where, Item item);

// The address restic opens, with the server's password put back into it. Throws Failure.
std::string resticAddress(const Paths &paths, const Destination &destination);

// Both secrets of the destination.
void remove(const Paths &paths, const Destination &destination);
void remove(const Paths &paths, const std::string &id, const std::string &where, Item item);

bool has(const Paths &paths, const Destination &destination);

std::string passwordFile(const Paths &paths, const std::string &id,
                         Item item = Item::RepositoryPassword);

// The password file's content, refusing a file that others may read. Throws Failure.
std::string readPasswordFile(const std::string &path);

} // namespace tmutil::secrets
