/*
 * Builds the NAME=value list for a restic run in three passes: filter the inherited entries,
 * append the additions, then drop repeated names. The overload without an inherited list collects
 * this process's environment and hands it to the other.
 */
#include "ResticEnvironment.h"

#include <algorithm>
#include <string>

extern char **environ;

namespace tmutil {

namespace {

std::string nameOf(const std::string &entry)
{
    return entry.substr(0, entry.find('='));
}

} // namespace

std::vector<std::string> resticEnvironment(const std::vector<std::string> &inherited,
                                           const EnvironmentAdditions &additions)
{
    std::vector<std::string> env;
    for (const auto &e : inherited) {
        const size_t eq = e.find('=');
        // An entry that starts with '=' has no name and is dropped too.
        if (eq == std::string::npos || eq == 0)
            continue;
        const std::string name = e.substr(0, eq);
        if (name.rfind("RESTIC_", 0) == 0)
            continue;
        const bool replaced = std::any_of(additions.begin(), additions.end(),
                                          [&](const auto &a) { return a.first == name; });
        if (!replaced)
            env.push_back(e);
    }
    // Added after the RESTIC_ filter, so additions may set such variables. A name that is empty or
    // holds '=' is skipped, as it would read back as another name.
    for (const auto &[name, value] : additions)
        if (!name.empty() && name.find('=') == std::string::npos)
            env.push_back(name + "=" + value);
    // Later duplicates of one name would be ambiguous to restic; keep the first.
    std::vector<std::string> unique;
    // Additions A=1 and A=2 leave A=1.
    for (const auto &e : env) {
        const std::string name = nameOf(e);
        if (std::none_of(unique.begin(), unique.end(),
                         [&](const std::string &u) { return nameOf(u) == name; }))
            unique.push_back(e);
    }
    return unique;
}

EnvironmentAdditions withRepositoryFile(EnvironmentAdditions additions)
{
    // Appended last: if `additions` already names this variable, the earlier value wins in
    // resticEnvironment.
    additions.emplace_back("RESTIC_REPOSITORY_FILE",
                           "/dev/fd/" + std::to_string(kRepositoryFileFd));
    return additions;
}

std::vector<std::string> resticEnvironment(const EnvironmentAdditions &additions)
{
    std::vector<std::string> inherited;
    // `environ` can be null, for instance after clearenv().
    for (char **e = environ; e && *e; ++e)
        inherited.emplace_back(*e);
    return resticEnvironment(inherited, additions);
}

} // namespace tmutil
