#include "Address.h"

#include "Failure.h"
#include "Fs.h"
#include "SshCommand.h"

#include <array>
#include <cctype>
#include <optional>
#include <string_view>

namespace tmutil {

namespace {

constexpr std::array<const char *, 8> kNetworkSchemes = {
    "sftp:", "rest:", "s3:", "b2:", "azure:", "gs:", "swift:", "rclone:"};

bool startsWith(const std::string &s, const std::string &prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Where the user-info part of an address lies: [start, at), with the user name ending at
// `colon` (== at when there is no password).
struct UserInfo
{
    size_t start = 0;
    size_t colon = 0;
    size_t at = 0;
    bool hasPassword() const { return colon < at; }
};

bool isHostCharacter(unsigned char c)
{
    return std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ':' || c == '[' ||
           c == ']' || c == '%';
}

// Reserved characters may be typed as they are into a password: the user-info of `r` (the
// address after its scheme) ends at the last '@' that is followed by a host name and preceded
// by "user:" (a ':' before any '/'). So an '@' in the path must be written %40, which restic
// reads the same. npos when there is no such '@'.
size_t typedUserInfoEnd(const std::string &r)
{
    const size_t colon = r.find(':');
    const size_t slash = r.find('/');
    for (size_t a = r.rfind('@'); a != std::string::npos && a > 0; a = r.rfind('@', a - 1)) {
        const size_t hostEnd = std::min(r.find('/', a + 1), r.size());
        bool host = hostEnd > a + 1;
        for (size_t i = a + 1; host && i < hostEnd; ++i)
            host = isHostCharacter(static_cast<unsigned char>(r[i]));
        if (host && colon < a && colon < slash)
            return a;
    }
    return std::string::npos;
}

bool isDigits(const std::string &s)
{
    return s.find_first_not_of("0123456789") == std::string::npos;
}

// Whether a URL parser (restic's is Go's) accepts `authority` as [user-info@]host[:port].
bool isUrlAuthority(const std::string &authority)
{
    const size_t at = authority.rfind('@');
    std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
    for (size_t i = 0; at != std::string::npos && i < at; ++i) {
        const unsigned char c = static_cast<unsigned char>(authority[i]);
        if (!std::isalnum(c) && std::string_view("-._:~!$&'()*+,;=%@").find(static_cast<char>(c)) ==
                                    std::string_view::npos)
            return false;
    }
    if (host.empty())
        return false;
    if (host[0] == '[') {
        const size_t close = host.find(']');
        if (close == std::string::npos)
            return false;
        const std::string after = host.substr(close + 1);
        return after.empty() || (after[0] == ':' && isDigits(after.substr(1)));
    }
    if (const size_t colon = host.rfind(':'); colon != std::string::npos) {
        if (!isDigits(host.substr(colon + 1)))
            return false;
        host.resize(colon);
    }
    for (unsigned char c : host)
        if (c < 0x80 && !std::isalnum(c) &&
            std::string_view("-._~!$&'()*+,;=%:[]<>\"").find(static_cast<char>(c)) ==
                std::string_view::npos)
            return false;
    return true;
}

} // namespace

bool isAmbiguousAddress(const std::string &address)
{
    const size_t scheme = address.find("://");
    if (scheme == std::string::npos)
        return false;
    const std::string r = address.substr(scheme + 3);
    const size_t typed = typedUserInfoEnd(r);
    const size_t authorityEnd = std::min(r.find_first_of("/?#"), r.size());
    const size_t urlAt = authorityEnd == 0 ? std::string::npos : r.rfind('@', authorityEnd - 1);
    return typed != std::string::npos && typed != urlAt &&
           isUrlAuthority(r.substr(0, authorityEnd));
}

namespace {

std::optional<UserInfo> locateUserInfo(const std::string &address)
{
    size_t start = address.find("://");
    if (start != std::string::npos) {
        start += 3;
    } else {
        start = address.find(':');
        if (start == std::string::npos)
            return std::nullopt;
        ++start;
    }
    const std::string r = address.substr(start);
    auto result = [&](size_t at) -> std::optional<UserInfo> {
        size_t colon = r.find(':');
        if (colon == std::string::npos || colon > at)
            colon = at;
        return UserInfo{start, start + colon, start + at};
    };

    if (const size_t a = typedUserInfoEnd(r); a != std::string::npos)
        return result(a);

    // Otherwise, as restic reads it: the authority ends at the first '/', '?' or '#', its
    // user-info at the last '@' in it.
    const size_t authEnd = std::min(r.find_first_of("/?#"), r.size());
    const size_t at = authEnd == 0 ? std::string::npos : r.rfind('@', authEnd - 1);
    if (at != std::string::npos)
        return result(at);
    return std::nullopt;
}

bool isHex(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Percent-encodes what restic's URL parser would misread in a user name or password, keeping
// escapes that are already there.
std::string encodeUserInfoPart(const std::string &s)
{
    static const std::string kept = "-._~!$&'()*+,;=";
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isalnum(c) || c == ':' || kept.find(static_cast<char>(c)) != std::string::npos) {
            out += static_cast<char>(c);
        } else if (c == '%' && i + 2 < s.size() && isHex(s[i + 1]) && isHex(s[i + 2])) {
            out += s.substr(i, 3);
            i += 2;
        } else {
            static const char digits[] = "0123456789ABCDEF";
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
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

// restic starts ssh for an sftp address: it must name a host, and nothing in it may reach
// ssh's command line.
void checkSftpAddress(const std::string &repository)
{
    if (!sftpTarget(repository))
        throw Failure("The address " + repository + " names no host.", ExitUsage);
    checkSftpTarget(repository);
}

} // namespace

std::string maskPassword(const std::string &address)
{
    auto u = locateUserInfo(address);
    if (!u || !u->hasPassword())
        return address;
    return address.substr(0, u->colon + 1) + "***" + address.substr(u->at);
}

std::string withPassword(const std::string &repository, const std::string &password)
{
    if (password.empty())
        return repository;
    auto u = locateUserInfo(repository);
    if (!u || u->hasPassword())
        return repository;
    return repository.substr(0, u->at) + ":" + password + repository.substr(u->at);
}

Address withServerPassword(Address a, const std::string &password)
{
    auto u = locateUserInfo(a.repository);
    if (a.isLocal() || !u || u->colon == u->start || a.repository.find("://") == std::string::npos)
        throw Failure("A server password needs an address with a user name, such as "
                      "rest:https://USER@host/path.",
                      ExitUsage);
    if (password.empty() || !isPrintable(password))
        throw Failure("The server password is empty or contains control characters.", ExitUsage);
    // Typed as it is: every reserved character, '%' included, is encoded.
    static const char digits[] = "0123456789ABCDEF";
    a.password.clear();
    for (unsigned char c : password) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            a.password += static_cast<char>(c);
        } else {
            a.password += '%';
            a.password += digits[c >> 4];
            a.password += digits[c & 15];
        }
    }
    a.url = maskPassword(withPassword(a.repository, "***"));
    return a;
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
            if (isAmbiguousAddress(argument))
                throw Failure("The address " + maskPassword(argument) +
                                  " can be read two ways: write a '/', '?' or '#' in its password "
                                  "as %2F, %3F or %23, or an '@' in its path as %40.",
                              ExitUsage);
            a.repository = argument;
            if (auto u = locateUserInfo(argument); u && argument.find("://") != std::string::npos) {
                // The user name and password as restic reads them; the password is kept apart.
                std::string user =
                    encodeUserInfoPart(argument.substr(u->start, u->colon - u->start));
                if (u->hasPassword())
                    a.password =
                        encodeUserInfoPart(argument.substr(u->colon + 1, u->at - u->colon - 1));
                a.repository = argument.substr(0, u->start) + user + argument.substr(u->at);
            }
            if (startsWith(a.repository, "sftp:"))
                checkSftpAddress(a.repository);
            // restic hands the remote to rclone as one argument after its own options.
            if (startsWith(a.repository, "rclone:") && a.repository[7] == '-')
                throw Failure("The address " + argument +
                                  " cannot be handed to rclone: its remote may not start with "
                                  "'-'; nothing was changed.",
                              ExitAddressRefused);
            a.kind = "Network";
            a.url = maskPassword(withPassword(a.repository, a.password.empty() ? "" : "***"));
            a.name = networkName(a.repository);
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
