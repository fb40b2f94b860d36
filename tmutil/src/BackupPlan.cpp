#include "BackupPlan.h"

#include "Fs.h"

#include <algorithm>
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
    std::vector<std::string> args = {"backup", "--json", "--tag", kSnapshotTag, "--exclude-caches"};
    if (!host.empty()) {
        args.push_back("--host");
        args.push_back(host);
    }
    auto exclude = [&](const std::string &path) {
        const std::string pattern = excludePattern(path);
        if (fs::isInside(path, paths.home) && path != paths.home &&
            std::find(args.begin(), args.end(), pattern) == args.end()) {
            args.push_back("--exclude");
            args.push_back(pattern);
        }
    };
    exclude(paths.home + "/.cache");
    exclude(paths.dataHome + "/Trash");
    if (paths.dataHome != paths.home + "/.local/share")
        exclude(paths.home + "/.local/share/Trash");
    exclude(paths.home + "/.Trash");
    // The stand-in's own folders and the repository are left out wherever their paths lead:
    // a symlink may take them into the home folder.
    auto excludeResolved = [&](const std::string &path) {
        exclude(path);
        if (auto inside = fs::insideAs(path, paths.home); inside && *inside != path)
            exclude(*inside);
    };
    excludeResolved(paths.stateDir());
    excludeResolved(paths.cacheHome);
    if (dest.address.isLocal())
        excludeResolved(dest.address.repository);
    for (const auto &e : config.exclusions)
        exclude(e);
    args.push_back(paths.home);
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
