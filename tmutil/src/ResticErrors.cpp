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
