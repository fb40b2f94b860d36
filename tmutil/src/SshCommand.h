#pragma once

#include "Paths.h"

#include <optional>
#include <string>
#include <vector>

namespace tmutil {

// Where an sftp: address leads: "sftp:[user@]host:path" or "sftp://[user@]host[:port]/path".
struct SftpTarget
{
    std::string user, host, port;
    bool bracketed = false; // an IPv6 address in brackets (their text is not in `host`)
};
std::optional<SftpTarget> sftpTarget(const std::string &repository);

// Throws Failure (ExitAddressRefused) unless the sftp address's user and host hold only
// letters, digits, '.', '-' and '_' (a host may be an IPv6 address in brackets) and its port
// only digits: nothing typed may become an option of ssh's. No-op for other addresses.
void checkSftpTarget(const std::string &repository);

// restic's "-o" options for a destination: for an sftp: address the ssh command restic starts.
// ssh never asks anything (no terminal is there to answer), refuses a server whose host key is
// unknown or changed, and gives up on a connection that stopped answering. ssh is given a
// generated configuration (sshConfigText(), written to sshConfigFile()) and a fixed host alias,
// so that no part of the address is one of its arguments. The stand-in's own ssh client
// configuration (<config>/ssh_config) is included when it exists, else the user's and the
// system's. Empty for every other address; Failure for an address checkSftpTarget() refuses.
std::vector<std::string> resticOptions(const Paths &paths, const std::string &repository);

// The configuration that names the sftp address's host, user and port for that alias.
std::string sshConfigText(const Paths &paths, const std::string &repository);
// Where it is written while restic runs, one per process (in the cache folder).
std::string sshConfigFile(const Paths &paths);

// The file that ssh command writes its messages to, one per process (in the cache folder).
std::string sshLogFile(const Paths &paths);
// Removes from `folder` the ssh message and configuration files of processes that no longer run,
// left by a stand-in killed while restic ran. Only files a week old: a home folder shared between
// machines may hold a file of a process that runs on another one.
void removeStaleSshLogs(const std::string &folder);

} // namespace tmutil
