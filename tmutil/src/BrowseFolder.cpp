#include "BrowseFolder.h"

#include "Failure.h"
#include "Fs.h"
#include "Process.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace tmutil::browsing {

namespace {

// A real folder (no symlink) of this user's that nobody else may write to.
bool isOwnFolder(const std::string &path, mode_t deniedBits)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & deniedBits) == 0;
}

// The session's runtime folder only when it is this user's alone: in a shared one (a sticky
// 1777 folder, as some su and container set-ups leave) another user could lay out the lock
// and the state file.
std::string runtimeBase(const Paths &paths)
{
    const char *run = std::getenv("XDG_RUNTIME_DIR");
    if (run && run[0] == '/' && isOwnFolder(run, 077))
        return std::string(run) + "/brindlewick-tmutil";
    return paths.stateDir();
}

bool inside(const std::string &path, const std::string &folder)
{
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == '/');
}

std::string link(const std::string &path)
{
    char buf[4096];
    ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// What a watch must be on to count: the folder itself, or anything on its file system when
// the folder is a mount of its own (a file manager showing a folder watches it, with no
// file open and its working folder elsewhere).
struct Watched
{
    dev_t device = 0;
    ino_t inode = 0;
    bool wholeDevice = false;
};

// True when the inotify descriptor described by `fdinfo` (/proc/PID/fdinfo/N) watches it.
// Each watch is a line "inotify wd:1 ino:1f sdev:2d ..." with the kernel's device number.
bool watches(const std::string &fdinfo, const Watched &target)
{
    const std::string text = fs::readFile(fdinfo, 1 << 16).value_or("");
    for (size_t at = text.find("inotify wd:"); at != std::string::npos;
         at = text.find("inotify wd:", at + 1)) {
        unsigned long inode = 0;
        unsigned int kernelDevice = 0;
        const size_t ino = text.find(" ino:", at);
        const size_t sdev = text.find(" sdev:", at);
        if (ino == std::string::npos || sdev == std::string::npos ||
            std::sscanf(text.c_str() + ino, " ino:%lx", &inode) != 1 ||
            std::sscanf(text.c_str() + sdev, " sdev:%x", &kernelDevice) != 1)
            continue;
        // The kernel's own encoding: 12 bits of major above 20 bits of minor.
        const dev_t device = makedev(kernelDevice >> 20, kernelDevice & 0xfffff);
        if (device == target.device && (target.wholeDevice || inode == target.inode))
            return true;
    }
    return false;
}

// How the mount table writes a path: blank, tab, newline and backslash as octal escapes.
std::string mountTableForm(const std::string &path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\%03o", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

// The device of the file system mounted at `folder`, from the mount table: asking the mount
// itself could wait on a FUSE server that hangs. Nothing when no mount is there.
std::optional<dev_t> mountedDevice(const std::string &folder)
{
    const std::string table = fs::readFile("/proc/self/mountinfo", 1 << 22).value_or("");
    const std::string point = mountTableForm(folder);
    std::optional<dev_t> device;
    size_t start = 0;
    while (start < table.size()) {
        size_t end = table.find('\n', start);
        if (end == std::string::npos)
            end = table.size();
        // "ID PARENT MAJOR:MINOR ROOT MOUNTPOINT ...": the last mount on a point is on top.
        unsigned int major = 0, minor = 0;
        char where[4096];
        const std::string line = table.substr(start, end - start);
        if (std::sscanf(line.c_str(), "%*u %*u %u:%u %*s %4095s", &major, &minor, where) == 3 &&
            point == where)
            device = makedev(major, minor);
        start = end + 1;
    }
    return device;
}

} // namespace

Place Place::forUser(const Paths &paths)
{
    Place p;
    p.base = runtimeBase(paths);
    p.folder = p.base + "/Backups";
    p.lockFile = p.base + "/browse.lock";
    p.stateFile = p.base + "/browse.state";
    return p;
}

void Place::prepare() const
{
    fs::ensureDir(base, 0700);
    if (!isOwnFolder(base, 022))
        throw Failure("The folder " + base +
                      " is not this user's own, or others may write to it; remove it and try "
                      "again.");
}

void writeServed(const Place &place, const Served &served)
{
    fs::writeAtomic(place.stateFile,
                    std::to_string(served.pid) + "\n" + served.destinationId + "\n", 0600, false);
}

Served readServed(const Place &place)
{
    Served s;
    // Only a file of this user's own counts.
    UniqueFd fd(::open(place.stateFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::getuid())
        return s;
    char buf[4096];
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    std::string text(buf, static_cast<size_t>(std::max<ssize_t>(n, 0)));
    size_t nl = text.find('\n');
    if (nl == std::string::npos)
        return s;
    s.pid = static_cast<pid_t>(std::atol(text.substr(0, nl).c_str()));
    size_t nl2 = text.find('\n', nl + 1);
    s.destinationId = text.substr(nl + 1, nl2 == std::string::npos ? nl2 : nl2 - nl - 1);
    return s;
}

bool isBrowseServer(pid_t pid, const Place &place)
{
    const std::string dir = "/proc/" + std::to_string(pid);
    struct stat processStat, lockStat;
    if (pid <= 0 || ::stat(dir.c_str(), &processStat) != 0 || processStat.st_uid != ::getuid() ||
        ::stat(place.lockFile.c_str(), &lockStat) != 0 || lockStat.st_uid != ::getuid())
        return false;
    // Its arguments are "<tmutil> __browser".
    const std::string cmdline = fs::readFile(dir + "/cmdline", 1 << 16).value_or("");
    const size_t first = cmdline.find('\0');
    if (first == std::string::npos ||
        cmdline.compare(first + 1, std::string::npos, std::string("__browser\0", 10)) != 0)
        return false;
    // And it holds the lock file open.
    DIR *fds = ::opendir((dir + "/fd").c_str());
    if (!fds)
        return false;
    bool holds = false;
    while (dirent *f = ::readdir(fds)) {
        struct stat st;
        if (f->d_name[0] != '.' && ::fstatat(::dirfd(fds), f->d_name, &st, 0) == 0 &&
            st.st_dev == lockStat.st_dev && st.st_ino == lockStat.st_ino) {
            holds = true;
            break;
        }
    }
    ::closedir(fds);
    return holds;
}

bool isMountPoint(const std::string &folder)
{
    struct stat self, up;
    if (::stat(folder.c_str(), &self) != 0 || ::stat((folder + "/..").c_str(), &up) != 0)
        return false;
    return self.st_dev != up.st_dev || self.st_ino == up.st_ino;
}

bool isStaleMount(const std::string &folder)
{
    struct stat st;
    return ::stat(folder.c_str(), &st) != 0 && errno == ENOTCONN;
}

bool detach(const std::string &folder)
{
    if (!isMountPoint(folder) && !isStaleMount(folder))
        return true;
    std::string fusermount = proc::findInPath("fusermount3");
    if (fusermount.empty())
        fusermount = proc::findInPath("fusermount");
    if (!fusermount.empty())
        proc::run({fusermount, "-u", "-z", folder}, "", 10000);
    return !isMountPoint(folder) && !isStaleMount(folder);
}

std::vector<std::string> programsInside(const std::string &folder, pid_t ignore, size_t limit)
{
    std::vector<std::string> found;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return found;
    Watched target;
    struct stat folderStat;
    if (const auto device = mountedDevice(folder))
        target = {*device, 0, true};
    else if (::stat(folder.c_str(), &folderStat) == 0)
        target = {folderStat.st_dev, folderStat.st_ino, false};
    const pid_t self = ::getpid();
    const uid_t uid = ::getuid();
    auto uses = [&](const std::string &dir) {
        if (inside(link(dir + "/cwd"), folder))
            return true;
        DIR *fds = ::opendir((dir + "/fd").c_str());
        if (!fds)
            return false;
        bool using_ = false;
        while (dirent *f = ::readdir(fds)) {
            if (f->d_name[0] == '.')
                continue;
            const std::string to = link(dir + "/fd/" + f->d_name);
            if (inside(to, folder) || (to == "anon_inode:inotify" && target.device != 0 &&
                                       watches(dir + "/fdinfo/" + f->d_name, target))) {
                using_ = true;
                break;
            }
        }
        ::closedir(fds);
        return using_;
    };
    while (dirent *e = ::readdir(proc)) {
        char *end = nullptr;
        long pid = std::strtol(e->d_name, &end, 10);
        if (pid <= 0 || *end || pid == self || pid == ignore)
            continue;
        std::string dir = std::string("/proc/") + e->d_name;
        struct stat st;
        if (::stat(dir.c_str(), &st) != 0 || st.st_uid != uid || !uses(dir))
            continue;
        std::string name = fs::readFile(dir + "/comm", 256).value_or("");
        while (!name.empty() && name.back() == '\n')
            name.pop_back();
        found.push_back((name.empty() ? "a program" : name) + " (pid " + e->d_name + ")");
        if (found.size() >= limit)
            break;
    }
    ::closedir(proc);
    return found;
}

bool anyoneInside(const std::string &folder, pid_t ignore)
{
    return !programsInside(folder, ignore, 1).empty();
}

std::string fuseMissing()
{
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        return "FUSE is not available here: /dev/fuse is missing or not usable, so the backups "
               "cannot be shown as a folder.";
    if (proc::findInPath("fusermount3").empty() && proc::findInPath("fusermount").empty())
        return "FUSE is not available here: fusermount3 is not installed (Debian package: "
               "fuse3).";
    return {};
}

} // namespace tmutil::browsing
