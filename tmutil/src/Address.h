#pragma once

#include "PrintableText.h"

#include <string>

namespace tmutil {

// What `setdestination` makes of its argument.
struct Address
{
    std::string repository; // restic's address without any password: an absolute path, or the
                            // address as given less the password of its user-info part
    std::string kind;       // "Local" or "Network"
    std::string name;       // last component of the path
    std::string url;        // network only: the address as shown, "***" for a password
    std::string mountPoint; // local only: the repository's folder
    // The password of a "scheme://user:password@host" part, percent-encoded as restic reads
    // it; only ever held in memory (the secret store keeps it).
    std::string password;

    bool isLocal() const { return kind == "Local"; }
};

// A path (absolute, "~/..." or relative to the current folder, or "local:PATH") is a local
// destination; "sftp:", "rest:", "s3:" and restic's other back ends ("b2:", "azure:", "gs:",
// "swift:", "rclone:") are network ones. Throws Failure for anything else, and for an sftp
// host or user that ssh would read as an option.
Address parseAddress(const std::string &argument, const std::string &home);

// The address with the password of its user-info part replaced by "***", in every form an
// address may come in: "scheme://user:pass@host/...", "scheme:https://user:pass@host/..."
// and "scheme:user:pass@host:...", with reserved characters ('/', '@', '#', '?') left
// unencoded in the password. Where it cannot be told whether a ':' starts a password, it is
// taken as one: hiding too much is better than showing a secret.
std::string maskPassword(const std::string &address);

// `repository` (an address without a password) with `password` put back into its user-info
// part: what restic is given, through a pipe.
std::string withPassword(const std::string &repository, const std::string &password);

// `password` as typed (not encoded) put into the address's user-info part; Failure when the
// address names no user ("scheme://USER@host/...").
Address withServerPassword(Address address, const std::string &password);

// True for a "scheme://" address that restic's URL parser reads with another host or other
// credentials than the reading above (a password typed with reserved characters), such as
// "rest:http://host:8000/u:p@x": parseAddress() refuses it, so credentials never go to a host
// the user did not mean.
bool isAmbiguousAddress(const std::string &address);

} // namespace tmutil
