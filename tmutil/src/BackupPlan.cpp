#include "BackupPlan.h"

#include "BackupRules.h"
#include "Fs.h"
#include "TreeWalk.h"

#include <unistd.h>

namespace tmutil {

std::string excludePattern(const std::string &path)
{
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
    args.push_back("--");
    for (const auto &root : rules.roots())
        args.push_back(root);
    return args;
}

std::vector<std::string> thinningArguments(const std::string &host)
{
    std::vector<std::string> args = {"forget",
                                     "--prune",
                                     "--tag",
                                     kSnapshotTag,
                                     "--keep-within-hourly",
                                     "24h",
                                     "--keep-within-daily",
                                     "1m",
                                     "--keep-within-weekly",
                                     "100y"};
    if (!host.empty()) {
        args.push_back("--host");
        args.push_back(host);
    }
    return args;
}

} // namespace tmutil
