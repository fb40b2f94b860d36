#include "Address.h"

#include "Failure.h"
#include "Fs.h"

#include <array>
#include <cctype>

namespace tmutil {

namespace {

constexpr std::array<const char *, 8> kNetworkSchemes = {
    "sftp:", "rest:", "s3:", "b2:", "azure:", "gs:", "swift:", "rclone:"};

bool startsWith(const std::string &s, const std::string &prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

std::string networkName(const std::string &address)
{
    std::string rest = address.substr(address.find(':') + 1);
    size_t scheme = rest.find("://");
    if (scheme != std::string::npos)
        rest = rest.substr(scheme + 3);
    size_t slash = rest.find('/');
    size_t at = rest.find('@');
    if (at != std::string::npos && (slash == std::string::npos || at < slash))
        rest = rest.substr(at + 1);
    while (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    // The last folder of the path, or the host when there is no path.
    size_t cut = rest.find_last_of('/');
    std::string name =
        cut == std::string::npos ? rest.substr(0, rest.find(':')) : rest.substr(cut + 1);
    return name.empty() ? address : name;
}

} // namespace

bool isPrintable(const std::string &text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

std::string maskPassword(const std::string &address)
{
    size_t scheme = address.find("://");
    if (scheme == std::string::npos)
        return address;
    size_t authStart = scheme + 3;
    size_t authEnd = address.find('/', authStart);
    if (authEnd == std::string::npos)
        authEnd = address.size();
    size_t at = address.rfind('@', authEnd);
    if (at == std::string::npos || at < authStart)
        return address;
    size_t colon = address.find(':', authStart);
    if (colon == std::string::npos || colon > at)
        return address;
    return address.substr(0, colon + 1) + "***" + address.substr(at);
}

Address parseAddress(const std::string &argument, const std::string &home)
{
    if (argument.empty())
        throw Failure("The destination is empty.", ExitUsage);
    if (!isPrintable(argument))
        throw Failure("The destination contains control characters.", ExitUsage);

    Address a;
    for (const char *scheme : kNetworkSchemes) {
        if (startsWith(argument, scheme)) {
            if (argument.size() == std::string(scheme).size())
                throw Failure("The address " + argument + " names no place.", ExitUsage);
            a.repository = argument;
            a.kind = "Network";
            a.url = maskPassword(argument);
            a.name = networkName(argument);
            return a;
        }
    }

    std::string path = startsWith(argument, "local:") ? argument.substr(6) : argument;
    if (path == "~" || startsWith(path, "~/")) {
        path = home + path.substr(1);
    } else if (path[0] != '/') {
        size_t colon = path.find(':');
        size_t slash = path.find('/');
        bool schemeLike =
            colon != std::string::npos && (slash == std::string::npos || colon < slash);
        if (schemeLike)
            throw Failure("Unknown kind of address: " + argument +
                              "\nUse a folder path, or an sftp:, rest: or s3: address.",
                          ExitUsage);
    }
    if (path.empty())
        throw Failure("The destination path is empty.", ExitUsage);
    a.repository = fs::absolute(path);
    if (a.repository == "/")
        throw Failure("The root folder cannot be a backup destination.", ExitUsage);
    a.kind = "Local";
    a.name = fs::baseName(a.repository);
    a.mountPoint = a.repository;
    return a;
}

} // namespace tmutil
