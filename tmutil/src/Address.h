#pragma once

#include <string>

namespace tmutil {

// What `setdestination` makes of its argument.
struct Address
{
    std::string repository; // restic's -r value: an absolute path, or the address as given
    std::string kind;       // "Local" or "Network"
    std::string name;       // last component of the path
    std::string url;        // network only: the address with any password in it masked
    std::string mountPoint; // local only: the repository's folder

    bool isLocal() const { return kind == "Local"; }
};

// A path (absolute, "~/..." or relative to the current folder, or "local:PATH") is a local
// destination; "sftp:", "rest:", "s3:" and restic's other back ends ("b2:", "azure:", "gs:",
// "swift:", "rclone:") are network ones. Throws Failure for anything else.
Address parseAddress(const std::string &argument, const std::string &home);

// The address with the password of a "scheme://user:password@host" part replaced by "***".
std::string maskPassword(const std::string &address);

// True for text without control characters (what may go into the config and the log).
bool isPrintable(const std::string &text);

} // namespace tmutil
