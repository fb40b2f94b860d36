/*
 * Turns what restic and ssh write on standard error into a problem kind, a recorded reason and a
 * message for the user. Classification looks for known phrases in a fixed order, and that order
 * decides when a text holds several. ssh's relayed lines are picked out separately, since they
 * tell more about a failed connection than restic does. The functions keep no state, so callers
 * pass the kind and the quoted lines from one to the next.
 */
#include "ResticErrors.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace tmutil {

namespace {

// Both sides must already be in lower case.
bool contains(const std::string &lowerText, const char *needle)
{
    return lowerText.find(needle) != std::string::npos;
}

} // namespace

// Takes a single line or a whole error stream. The first check that matches wins, wherever its
// phrase stands in the text: "connection refused" on line one and "wrong password or no key found"
// on line nine give WrongPassword.
ResticProblem classifyResticError(const std::string &text)
{
    std::string t = text;
    std::transform(t.begin(), t.end(), t.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (contains(t, "wrong password or no key found"))
        return ResticProblem::WrongPassword;
    if (contains(t, "no space left on device") || contains(t, "disk quota exceeded"))
        return ResticProblem::DiskFull;
    if (contains(t, "repository is already locked"))
        return ResticProblem::Locked;
    // Host key phrases come before the network ones because a refused key also makes restic report
    // that its sftp session could not start, which alone would read as Unreachable.
    if (contains(t, "remote host identification has changed"))
        return ResticProblem::HostKeyChanged;
    if (contains(t, "host key verification failed") || contains(t, "host key is known"))
        return ResticProblem::HostKeyUnknown;
    if (contains(t, "401 unauthorized") || contains(t, "(401)"))
        return ResticProblem::Unauthorized;
    // Before the unreachable ones: ssh refused its login as restic's sftp session failed.
    if (contains(t, "permission denied") || contains(t, "read-only file system") ||
        contains(t, "operation not permitted"))
        return ResticProblem::PermissionDenied;
    // The size must equal the number of phrases: a larger one would leave null pointers, which the
    // search can't take.
    static const std::array<const char *, 15> unreachable = {"connection refused",
                                                             "no such host",
                                                             "network is unreachable",
                                                             "no route to host",
                                                             "i/o timeout",
                                                             "unable to start the sftp session",
                                                             "connection reset",
                                                             "tls handshake",
                                                             "dial tcp",
                                                             "host is down",
                                                             "ssh: connect to host",
                                                             "could not resolve hostname",
                                                             "name or service not known",
                                                             "temporary failure in name resolution",
                                                             "connection timed out"};
    for (const char *u : unreachable)
        if (contains(t, u))
            return ResticProblem::Unreachable;
    // Tested after the network phrases, because restic can add this question to other failures to
    // open the config. A server that is merely down must not count as having no repository, since
    // RepositoryOpener may answer that with `init`.
    if (contains(t, "is there a repository at the following location"))
        return ResticProblem::NoRepository;
    // None means only that nothing was written; it says nothing about the exit code.
    return t.empty() ? ResticProblem::None : ResticProblem::Other;
}

bool isRetryLine(const std::string &line)
{
    // Case matters here, unlike in the classification.
    return line.find(" returned error, retrying after ") != std::string::npos;
}

bool isDeletionRefused(const std::string &line)
{
    // The number alone is not enough: a 403 on an upload gives false, as the line must also speak
    // of a removal.
    return line.find("403") != std::string::npos &&
           (line.find("Remove(") != std::string::npos ||
            line.find("not removed") != std::string::npos ||
            line.find("unable to remove") != std::string::npos);
}

Reason reasonFor(ResticProblem p)
{
    // Every kind is listed and there is no default, so a compiler can warn when a new one is left
    // out.
    switch (p) {
    case ResticProblem::WrongPassword:
        return Reason::WrongPassword;
    case ResticProblem::DiskFull:
        return Reason::DiskFull;
    case ResticProblem::Unreachable:
        return Reason::Unreachable;
    // A refused web login and a refused file or ssh login are recorded as one reason.
    case ResticProblem::Unauthorized:
    case ResticProblem::PermissionDenied:
        return Reason::AccessDenied;
    case ResticProblem::HostKeyChanged:
        return Reason::HostKeyChanged;
    case ResticProblem::HostKeyUnknown:
        return Reason::HostKeyUnknown;
    case ResticProblem::None:
    case ResticProblem::NoRepository:
    case ResticProblem::Locked:
    case ResticProblem::Other:
        break;
    }
    return Reason::Other;
}

namespace {

constexpr std::string_view kSshPrefix = "subprocess ssh: ";

bool startsWith(std::string_view text, std::string_view start)
{
    // substr() shortens its length to what is there, so a text shorter than `start` compares
    // unequal instead of failing.
    return text.substr(0, start.size()) == start;
}

// Lines ssh writes that tell nothing about why it failed.
bool isNoise(std::string_view line)
{
    for (std::string_view n : {"Warning: Permanently added", "debug",
                               "Transferred:", "Killed by signal", "Authenticated to"})
        if (startsWith(line, n))
            return true;
    // Both ends must match: "Connection to host closed." is dropped, while "Connection to host
    // closed by remote host." is kept as a cause.
    return startsWith(line, "Connection to ") && line.ends_with(" closed.");
}

} // namespace

bool isSshLine(const std::string &line)
{
    return startsWith(line, kSshPrefix);
}

// Walks the text line by line and overwrites `said` with each useful line, so the last one
// remains. "subprocess ssh: ssh: Could not resolve hostname x\r" gives "Could not resolve hostname
// x".
std::string sshSaid(const std::string &text)
{
    std::string said;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack its newline.
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        // Moved on before any `continue`, or a skipped line would be read forever.
        start = end + 1;
        if (!startsWith(line, kSshPrefix))
            continue;
        line.remove_prefix(kSshPrefix.size());
        // ssh ends the lines of its log file with "\r\n", and starts some with its name.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.remove_suffix(1);
        while (!line.empty() && line.front() == ' ')
            line.remove_prefix(1);
        // Cut after the spaces are trimmed, so that the name stands at the very start; 5 is the
        // length of "ssh: ".
        if (startsWith(line, "ssh: "))
            line.remove_prefix(5);
        // The frame of ssh's warning about a changed host key says nothing by itself.
        if (line.empty() || isNoise(line) || line.find_first_not_of('@') == std::string::npos)
            continue;
        // Copied into a string, as the view only points into `text`.
        said = line;
    }
    return said;
}

std::string explainResticError(ResticProblem p, const std::string &dest,
                               const std::string &resticSaid, const std::string &sshSaid)
{
    std::string what;
    switch (p) {
    case ResticProblem::WrongPassword:
        what = "The repository password for \"" + dest +
               "\" is wrong (changed elsewhere?). Enter the new one with: tmutil setpassword.";
        break;
    case ResticProblem::DiskFull:
        what = "The destination \"" + dest +
               "\" is full. Free some space there; the repository was left consistent.";
        break;
    case ResticProblem::Locked:
        what = "The repository at \"" + dest +
               "\" is locked by another restic process. Try again later.";
        break;
    case ResticProblem::Unreachable:
        what = "The destination \"" + dest + "\" is not reachable.";
        break;
    case ResticProblem::Unauthorized:
        what = "The server of \"" + dest +
               "\" refused the user name or password in its address. Set the address again "
               "with: tmutil setdestination -p ADDRESS.";
        break;
    case ResticProblem::HostKeyChanged:
        what = "The host key of the server of \"" + dest +
               "\" has changed since it was recorded in known_hosts: refused, nothing was sent. "
               "If the server really got a new key, check it and replace the old one (ssh-keygen "
               "-R HOST); otherwise someone may be posing as the server.";
        break;
    case ResticProblem::HostKeyUnknown:
        what = "The host key of the server of \"" + dest +
               "\" is not known: refused, nothing was sent. Connect once with ssh to check and "
               "accept the key, then back up again.";
        break;
    case ResticProblem::NoRepository:
        what = "There is no restic repository at \"" + dest + "\".";
        break;
    case ResticProblem::PermissionDenied:
        what = "Access to \"" + dest +
               "\" was refused (permission denied): the folder cannot be written, or the server "
               "refused the login.";
        break;
    case ResticProblem::Other:
    case ResticProblem::None:
        what = "restic failed on \"" + dest + "\".";
        break;
    }
    // The kinds in which ssh can be the one that failed. Unauthorized is absent because it is read
    // from an HTTP 401, so restic's line is quoted there.
    const bool sshFailed = p == ResticProblem::Unreachable || p == ResticProblem::HostKeyChanged ||
                           p == ResticProblem::HostKeyUnknown ||
                           p == ResticProblem::PermissionDenied;
    // At most one quote is added: Unreachable with both texts given shows ssh's, DiskFull shows
    // restic's, and Unreachable without ssh's falls back to restic's.
    if (sshFailed && !sshSaid.empty())
        what += " ssh said: " + sshSaid;
    else if (!resticSaid.empty())
        what += " restic said: " + resticSaid;
    return what;
}

} // namespace tmutil
