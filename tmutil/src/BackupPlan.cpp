/*
 * Builds the argument lists handed to restic for a backup and for thinning, with the host name and
 * time stamp that belong to them. Nothing is kept between calls: each backup list comes from a
 * BackupRules object made for that call. Its order is options, exclusions, `--`, then the roots.
 */
#include "BackupPlan.h"

#include "BackupRules.h"
#include "Fs.h"
#include "TreeWalk.h"

#include <ctime>
#include <algorithm>
#include <unistd.h>

namespace tmutil {

std::string excludePattern(const std::string &path)
{
    // A folder named `x[1]` becomes `x\[1\]`; a backslash is escaped too, so it stays literal.
    std::string out;
    for (char c : path) {
        if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

std::string hostName()
{
    // Zero-filled and one byte longer than the size passed, so a cut-off name still ends in a
    // null.
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0)
        return {};
    return buf;
}

std::string snapshotHost(const Config &config)
{
    return config.snapshotHost.empty() ? hostName() : config.snapshotHost;
}

std::vector<std::string> backupArguments(const Paths &paths, const Destination &dest,
                                         const Config &config, const std::string &host)
{
    std::vector<std::string> args = {"backup", "--json", "--tag", kSnapshotTag};
    if (!host.empty()) {
        args.push_back("--host");
        args.push_back(host);
    }
    // The same rules as `estimate` and `isexcluded`; the `target` folders beside a Cargo.toml
    // are found by a walk, which restic's filters cannot express.
    const BackupRules rules(paths, config, dest.address.isLocal() ? dest.address.repository : "");
    std::vector<std::string> targets;
    if (rules.needsWalkForTargets())
        targets = walkBackupSet(rules, false).targets;
    for (auto &a : rules.resticArguments(targets))
        args.push_back(std::move(a));
    // Ends the options, so no root can be taken for one.
    args.push_back("--");
    for (const auto &root : rules.roots())
        args.push_back(root);
    return args;
}

std::vector<std::string> thinningArguments(const std::vector<std::string> &snapshotIds)
{
    // When no ID passes the check below, these three arguments are still returned.
    std::vector<std::string> args = {"forget", "--prune", "--"};
    for (const auto &id : snapshotIds)
        if (id.size() == 64 && id.find_first_not_of("0123456789abcdef") == std::string::npos)
            args.push_back(id);
    return args;
}

std::string resticTimeStamp(int64_t seconds)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    return std::string(buf, std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm));
}

} // namespace tmutil
