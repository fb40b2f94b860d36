#include "BrowseFolder.h"

#include "Fs.h"
#include "Process.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tmutil::browsing {

namespace {

std::string runtimeBase(const Paths &paths)
{
    const char *run = std::getenv("XDG_RUNTIME_DIR");
    if (run && run[0] == '/' && fs::isDirectory(run))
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

void writeServed(const Place &place, const Served &served)
{
    fs::writeAtomic(place.stateFile,
                    std::to_string(served.pid) + "\n" + served.destinationId + "\n", 0600, false);
}

Served readServed(const Place &place)
{
    Served s;
    std::string text = fs::readFile(place.stateFile, 4096).value_or("");
    size_t nl = text.find('\n');
    if (nl == std::string::npos)
        return s;
    s.pid = static_cast<pid_t>(std::atol(text.substr(0, nl).c_str()));
    size_t nl2 = text.find('\n', nl + 1);
    s.destinationId = text.substr(nl + 1, nl2 == std::string::npos ? nl2 : nl2 - nl - 1);
    return s;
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

bool anyoneInside(const std::string &folder, pid_t ignore)
{
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return false;
    bool found = false;
    const pid_t self = ::getpid();
    const uid_t uid = ::getuid();
    while (dirent *e = ::readdir(proc)) {
        char *end = nullptr;
        long pid = std::strtol(e->d_name, &end, 10);
        if (pid <= 0 || *end || pid == self || pid == ignore)
            continue;
        std::string dir = std::string("/proc/") + e->d_name;
        struct stat st;
        if (::stat(dir.c_str(), &st) != 0 || st.st_uid != uid)
            continue;
        if (inside(link(dir + "/cwd"), folder)) {
            found = true;
            break;
        }
        if (DIR *fds = ::opendir((dir + "/fd").c_str())) {
            while (dirent *f = ::readdir(fds))
                if (f->d_name[0] != '.' && inside(link(dir + "/fd/" + f->d_name), folder)) {
                    found = true;
                    break;
                }
            ::closedir(fds);
        }
        if (found)
            break;
    }
    ::closedir(proc);
    return found;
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
