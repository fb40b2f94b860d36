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
};
std::optional<SftpTarget> sftpTarget(const std::string &repository);

// restic's "-o" options for a destination: for an sftp: address the ssh command restic starts.
// ssh never asks anything (no terminal is there to answer), refuses a server whose host key is
// unknown or changed, and gives up on a connection that stopped answering. The stand-in's own
// ssh client configuration (<config>/ssh_config) is used when it exists, else the user's.
// Empty for every other address.
std::vector<std::string> resticOptions(const Paths &paths, const std::string &repository);

// The file that ssh command writes its messages to, one per process (in the cache folder).
std::string sshLogFile(const Paths &paths);
// Removes from `folder` the ssh message files of processes that no longer run, left by a
// stand-in killed while restic ran. Only files a week old: a home folder shared between
// machines may hold a file of a process that runs on another one.
void removeStaleSshLogs(const std::string &folder);

} // namespace tmutil
