#include "ResticErrors.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tmutil {

namespace {

bool contains(const std::string &lowerText, const char *needle)
{
    return lowerText.find(needle) != std::string::npos;
}

} // namespace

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
    if (contains(t, "remote host identification has changed"))
        return ResticProblem::HostKeyChanged;
    if (contains(t, "host key verification failed") || contains(t, "host key is known"))
        return ResticProblem::HostKeyUnknown;
    if (contains(t, "401 unauthorized") || contains(t, "(401)"))
        return ResticProblem::Unauthorized;
    static const std::array<const char *, 11> unreachable = {
        "connection refused", "no such host",        "network is unreachable",
        "no route to host",   "i/o timeout",         "unable to start the sftp session",
        "connection reset",   "tls handshake",       "dial tcp",
        "host is down",       "ssh: connect to host"};
    for (const char *u : unreachable)
        if (contains(t, u))
            return ResticProblem::Unreachable;
    if (contains(t, "is there a repository at the following location"))
        return ResticProblem::NoRepository;
    return t.empty() ? ResticProblem::None : ResticProblem::Other;
}

bool isDeletionRefused(const std::string &line)
{
    return line.find("403") != std::string::npos &&
           (line.find("Remove(") != std::string::npos ||
            line.find("not removed") != std::string::npos ||
            line.find("unable to remove") != std::string::npos);
}

std::string explainResticError(ResticProblem p, const std::string &dest,
                               const std::string &resticSaid)
{
    std::string what;
    switch (p) {
    case ResticProblem::WrongPassword:
        what = "The repository password for \"" + dest +
               "\" is wrong. Set it again with: tmutil setdestination -p ADDRESS.";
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
    case ResticProblem::Other:
    case ResticProblem::None:
        what = "restic failed on \"" + dest + "\".";
        break;
    }
    if (!resticSaid.empty())
        what += " restic said: " + resticSaid;
    return what;
}

} // namespace tmutil
