/*
 * Tells a backup disk that is not connected from a repository that is missing. recordDisk() stores
 * the mount point of a local destination under its ID, and awayDisk() later compares that record
 * with the current mounts. refuseStartIfAway() picks the destination whose turn it is with
 * nextDestination() and, if its disk is away, enters that in the history and returns the message.
 * Mounts are read anew from /proc/self/mountinfo on each check.
 */
#include "DiskAway.h"

#include "Fs.h"
#include "Plist.h"

#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

namespace tmutil::diskaway {

namespace {

// A flat dictionary from destination ID to mount point.
std::string disksFile(const Paths &paths)
{
    return paths.stateDir() + "/disks.plist";
}

// mountinfo escapes space, tab, newline and backslash as octal.
std::string unescapeMountField(const std::string &field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string oct = field.substr(i + 1, 3);
            if (oct.size() == 3 && oct.find_first_not_of("01234567") == std::string::npos) {
                // "\040" is octal 40, which is 32, a space. An incomplete or non-octal sequence is
                // copied unchanged.
                out += static_cast<char>(std::strtol(oct.c_str(), nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

std::vector<std::string> mountPoints()
{
    std::vector<std::string> out;
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        // The mount point is the fifth field; the four before it are read only to get there.
        if (fields >> id >> parent >> device >> root >> point)
            out.push_back(unescapeMountField(point));
    }
    return out;
}

// Compares whole path components: "/media/disk2" is not inside "/media/disk", because the
// character after the prefix is '2' and not '/'. `folder` must have no trailing slash; "/" is
// handled apart for that reason.
bool isInside(const std::string &path, const std::string &folder)
{
    if (folder == "/")
        return true;
    return path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

// A missing or corrupt file gives an empty dictionary, so callers can look up and add entries
// without a check.
pl::Ptr readDisks(const Paths &paths)
{
    auto data = fs::readFile(disksFile(paths), pl::kMaxOwnFileBytes);
    pl::Ptr root = data ? pl::parseOwnFile(*data) : pl::Ptr();
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return pl::newDict();
    return root;
}

} // namespace

std::string mountPointOf(const std::string &path)
{
    char resolved[PATH_MAX];
    // Mount points are listed without symbolic links, so the path is resolved first. A path that
    // does not exist cannot be resolved and counts as being on the root file system.
    if (!::realpath(path.c_str(), resolved))
        return "/";
    const std::string real = resolved;
    std::string best = "/";
    // The longest match wins: "/media/disk/repo" lies inside both "/" and "/media/disk", and the
    // latter holds it.
    for (const std::string &point : mountPoints())
        if (point.size() > best.size() && isInside(real, point))
            best = point;
    return best;
}

// Compares the text exactly and resolves no links. Points stored by recordDisk() come from the
// same list and so have the same form.
bool isMounted(const std::string &folder)
{
    for (const std::string &point : mountPoints())
        if (point == folder)
            return true;
    return false;
}

std::optional<std::string> recordedMountPoint(const Paths &paths, const std::string &destinationId)
{
    pl::Ptr disks = readDisks(paths);
    std::string point = pl::getString(disks.get(), destinationId.c_str());
    if (point.empty() || point.front() != '/')
        return std::nullopt;
    return point;
}

// Call it while the repository can be reached: with its path gone, mountPointOf() answers "/" and
// the record would be removed.
void recordDisk(const Paths &paths, const Destination &destination)
{
    if (!destination.address.isLocal())
        return;
    const std::string point = mountPointOf(destination.address.repository);
    // No record counts as "/", so a repository on the root file system causes no write.
    if (recordedMountPoint(paths, destination.id).value_or("/") == point)
        return;
    pl::Ptr disks = readDisks(paths);
    // The root file system is not recorded, as it cannot be away.
    if (point == "/")
        plist_dict_remove_item(disks.get(), destination.id.c_str());
    else
        pl::setString(disks.get(), destination.id.c_str(), point);
    fs::writeAtomic(disksFile(paths), pl::toXml(disks.get()), 0600, false);
}

// Without `wanted`, destinations take turns after the last attempt, not the last success, so one
// that keeps failing does not hold up the others. The result points into `config`, and is null for
// an unknown ID or an empty list.
const Destination *nextDestination(const Config &config, const History &history,
                                   const std::string &wanted)
{
    if (!wanted.empty())
        return config.find(wanted);
    const auto &list = config.destinations;
    // With three destinations and the last attempt at index 2, (2 + 1) % 3 = 0 leads back to the
    // first.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id == history.lastAttemptDestinationId)
            return &list[(i + 1) % list.size()];
    return list.empty() ? nullptr : &list.front();
}

std::optional<std::string> awayDisk(const Paths &paths, const Destination &destination)
{
    // A repository that is there is not away, wherever its disk is mounted now.
    if (!destination.address.isLocal() || fs::exists(destination.address.repository + "/config"))
        return std::nullopt;
    std::optional<std::string> point = recordedMountPoint(paths, destination.id);
    // A record settles the matter alone. If its disk is mounted but the repository is gone, the
    // disk is not away, and the guess below is not tried.
    if (point)
        return isMounted(*point) ? std::nullopt : point;
    // No disk recorded yet (backups of an earlier version): a repository that was there,
    // under the folders where removable disks are mounted, and is gone with its folder.
    const std::string &repo = destination.address.repository;
    const bool removableRoot =
        isInside(repo, "/media") || isInside(repo, "/run/media") || isInside(repo, "/mnt");
    // Its folder's parent on the root file system (or gone): the disk is not mounted; on a
    // mounted disk, the repository itself is missing, which is a failure.
    if (removableRoot && !destination.repositoryId.empty() && !fs::exists(repo))
        return mountPointOf(fs::parent(repo)) == "/" ? std::optional(fs::parent(repo))
                                                     : std::nullopt;
    return std::nullopt;
}

std::optional<std::string> refuseStartIfAway(const Paths &paths, const Config &config,
                                             const std::string &wanted)
{
    History history = History::read(paths.historyFile());
    const Destination *d = nextDestination(config, history, wanted);
    // An unknown or absent destination is not reported here; nothing is written to the history and
    // the start is not refused.
    if (!d || !awayDisk(paths, *d))
        return std::nullopt;
    const std::string message =
        "The backup disk of \"" + d->address.name + "\" is not connected; the backup waits for it.";
    // lastDestinationId stays untouched, since it names where the latest backup is and none was
    // made now.
    history.lastResult = "Away";
    history.lastMessage = message;
    history.lastEnd = std::time(nullptr);
    // The next start tries the next destination, as after any attempt.
    history.lastAttemptDestinationId = d->id;
    // These details belong to an earlier run and would otherwise appear beside the "Away" result.
    history.unreadableFiles = 0;
    history.unreadablePaths.clear();
    history.roomMadeCount = 0;
    history.write(paths.historyFile());
    return message;
}

} // namespace tmutil::diskaway
