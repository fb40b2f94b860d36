/*
 * Wraps the POSIX calls for descriptors, whole files, folders and paths. ensureDir and writeAtomic
 * throw Failure with the system's error text, while the queries and readFile answer false or
 * nothing. Among the path functions, absolute, parent, baseName and isInside work on the text and
 * look up no symlinks; resolved and insideAs build on them and ask the file system what a path
 * really names.
 */
#include "Fs.h"

#include "Failure.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tmutil {

UniqueFd &UniqueFd::operator=(UniqueFd &&o) noexcept
{
    // The source gives up its descriptor before this object closes its own, so just one of them
    // owns it afterwards.
    if (this != &o)
        reset(o.release());
    return *this;
}

int UniqueFd::release()
{
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void UniqueFd::reset(int fd)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

namespace fs {

namespace {
std::string errnoText(int e)
{
    return std::strerror(e);
}
} // namespace

bool writeAll(int fd, const char *data, size_t size)
{
    // A write may take only part of the data: if 4 of 10 bytes go out, the next round sends the
    // remaining 6. On failure errno is left for the caller, and writeAtomic reads it.
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void ensureDir(const std::string &path, mode_t mode)
{
    if (path.empty() || isDirectory(path))
        return;
    std::string up = parent(path);
    // The parent of "/" is "/" and that of "." is ".", so this test ends the recursion.
    if (up != path)
        ensureDir(up, mode);
    // Another process may have created the folder since the check above, so EEXIST is accepted.
    if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST)
        throw Failure("Cannot create the folder " + path + ": " + errnoText(errno));
}

std::optional<std::string> readFile(const std::string &path, size_t maxBytes)
{
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return std::nullopt;
    std::string out;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            break;
        out.append(buf, static_cast<size_t>(n));
        // Checked after each chunk, so a growing or endless file stops the reading at most one
        // buffer past the limit; exactly maxBytes is still accepted.
        if (out.size() > maxBytes)
            return std::nullopt;
    }
    return out;
}

void writeAtomic(const std::string &path, const std::string &data, mode_t mode, bool durable)
{
    // The process ID keeps two processes writing the same file from sharing a temporary one.
    std::string tmp = path + ".tmp." + std::to_string(::getpid());
    UniqueFd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode));
    if (!fd.valid())
        throw Failure("Cannot write " + tmp + ": " + errnoText(errno));
    ::fchmod(fd.get(), mode);
    bool ok = writeAll(fd.get(), data.data(), data.size());
    // Saved at once, because the calls that follow can overwrite errno.
    int e = errno;
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    if (ok && durable && ::fsync(fd.get()) != 0) {
        ok = false;
        e = errno;
    }
    // Closed by hand because close can report a late write error; release() keeps the destructor
    // from closing it again.
    if (::close(fd.release()) != 0 && ok) {
        ok = false;
        e = errno;
    }
    // Without a complete temporary file the rename is not tried, and `path` keeps its old content.
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        if (ok)
            e = errno;
        ::unlink(tmp.c_str());
        throw Failure("Cannot write " + path + ": " + errnoText(e));
    }
}

void appendFile(const std::string &path, const std::string &data, mode_t mode)
{
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, mode));
    if (fd.valid())
        writeAll(fd.get(), data.data(), data.size());
}

bool exists(const std::string &path)
{
    // lstat looks at the link itself, so a dangling symlink exists here although isDirectory,
    // which follows links, says no.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isEmptyDirectory(const std::string &path)
{
    DIR *d = ::opendir(path.c_str());
    if (!d)
        return false;
    bool empty = true;
    while (dirent *e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    ::closedir(d);
    return empty;
}

std::optional<off_t> fileSize(const std::string &path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return st.st_size;
}

std::string absolute(const std::string &path)
{
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        std::vector<char> buf(4096);
        const char *cwd = ::getcwd(buf.data(), buf.size());
        full = std::string(cwd ? cwd : "/") + "/" + path;
    }
    std::vector<std::string> parts;
    size_t i = 0;
    // "/a/./b/../c/" leaves the parts a and c, giving "/a/c"; a ".." at the root is dropped.
    while (i <= full.size()) {
        size_t j = full.find('/', i);
        if (j == std::string::npos)
            j = full.size();
        std::string part = full.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const auto &p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

std::string parent(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string baseName(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string resolved(const std::string &path)
{
    std::string existing = absolute(path);
    std::string rest;
    // Moves missing names from the end into `rest` until realpath succeeds. If /link leads to
    // /data and holds no "new", /link/new/x becomes /data plus "/new/x".
    for (;;) {
        if (char *real = ::realpath(existing.c_str(), nullptr)) {
            std::string out = real;
            ::free(real);
            return rest.empty() ? out : absolute(out + rest);
        }
        if (existing == "/")
            return absolute(path);
        rest = "/" + baseName(existing) + rest;
        existing = parent(existing);
    }
}

std::optional<std::string> insideAs(const std::string &path, const std::string &folder)
{
    const std::string real = resolved(path);
    const std::string realFolder = resolved(folder);
    if (!isInside(real, realFolder))
        return std::nullopt;
    const std::string written = absolute(folder);
    if (real.size() == realFolder.size())
        return written;
    // With /home/ann leading to /data/ann, /data/ann/docs comes back as /home/ann/docs. The root
    // is special on both sides, so that no slash is doubled or lost.
    return (written == "/" ? "" : written) + real.substr(realFolder == "/" ? 0 : realFolder.size());
}

bool isInside(const std::string &path, const std::string &folder)
{
    if (folder == "/")
        return true;
    // The slash after the prefix keeps /home/ann2 from counting as inside /home/ann.
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == '/');
}

} // namespace fs
} // namespace tmutil
