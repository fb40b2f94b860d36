#include "RestoreScratch.h"

#include "Failure.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tmutil {

namespace {

constexpr const char *kPrefix = ".tmutil-restore-";
constexpr const char *kLockName = ".tmutil-restore.lock";

int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    return ::remove(path);
}

thread_local int64_t tallied = 0;
thread_local bool tallyWritten = false;

int tally(const char *, const struct stat *st, int type, struct FTW *)
{
    if (type == FTW_F && S_ISREG(st->st_mode))
        tallied += tallyWritten ? std::min<int64_t>(st->st_size, int64_t(st->st_blocks) * 512)
                                : st->st_size;
    return 0;
}

// A scratch folder whose lock nobody holds belongs to a run that has ended.
void removeAbandoned(const std::string &parent)
{
    DIR *dir = ::opendir(parent.c_str());
    if (!dir)
        return;
    std::vector<std::string> ended;
    while (dirent *e = ::readdir(dir)) {
        if (std::strncmp(e->d_name, kPrefix, std::strlen(kPrefix)) != 0)
            continue;
        const std::string folder = parent + "/" + e->d_name;
        UniqueFd fd(::open((folder + "/" + kLockName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (fd.valid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            ended.push_back(folder);
    }
    ::closedir(dir);
    for (const auto &folder : ended)
        removeTree(folder);
}

} // namespace

RestoreScratch::RestoreScratch(const std::string &parent)
{
    removeAbandoned(parent);
    std::string pattern = parent + "/" + kPrefix + "XXXXXX";
    std::vector<char> tmpl(pattern.begin(), pattern.end());
    tmpl.push_back('\0');
    if (!::mkdtemp(tmpl.data()))
        throw Failure("Cannot write in " + parent + ": " + std::strerror(errno) +
                      "; nothing was restored.");
    path_ = tmpl.data();
    lock_.reset(::open((path_ + "/" + kLockName).c_str(),
                       O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock_.valid() || ::flock(lock_.get(), LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        removeTree(path_);
        throw Failure("Cannot write in " + parent + ": " + std::strerror(e) +
                      "; nothing was restored.");
    }
}

RestoreScratch::~RestoreScratch()
{
    removeTree(path_);
}

void removeTree(const std::string &path)
{
    ::nftw(path.c_str(), removeEntry, 32, FTW_DEPTH | FTW_PHYS);
}

int64_t bytesUnder(const std::string &path, bool written)
{
    tallied = 0;
    tallyWritten = written;
    ::nftw(path.c_str(), tally, 32, FTW_PHYS);
    return tallied;
}

} // namespace tmutil
