/*
 * Gives each restore a hidden scratch folder that is cleaned up even if the program is killed. The
 * constructor locks a record file, writes the folder's name into it and only then makes the
 * folder; the destructor removes both. A later run goes through the records, skips those whose
 * lock is still held and removes what the others name. The tree walks for deleting, syncing and
 * measuring use nftw, whose callbacks take no argument of the caller's, so the syncing and
 * measuring ones pass results through variables at file level.
 */
#include "RestoreScratch.h"

#include "Failure.h"
#include "Lock.h"
#include "Uuid.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tmutil {

namespace {

constexpr const char *kPrefix = ".tmutil-restore-";

std::string recordsFolder(const Paths &paths)
{
    return paths.stateDir() + "/restores";
}

thread_local int64_t tallied = 0;
thread_local bool tallyWritten = false;

int tally(const char *, const struct stat *st, int type, struct FTW *)
{
    // Counting what is written, the smaller of length and allocated blocks is taken: a file given
    // its full length of 1,000,000 bytes but only 8 blocks so far counts as 4096.
    if (type == FTW_F && S_ISREG(st->st_mode))
        tallied += tallyWritten ? std::min<int64_t>(st->st_size, int64_t(st->st_blocks) * 512)
                                : st->st_size;
    return 0;
}

int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    // A failed removal returns nonzero, which ends the walk and leaves the rest in place.
    return ::remove(path);
}

bool synced = true;
int syncEntry(const char *path, const struct stat *st, int type, struct FTW *)
{
    if (type != FTW_F && type != FTW_D && type != FTW_DP)
        return 0;
    // Opening a FIFO for reading could block, and links have no content to sync, so only files and
    // folders go on.
    if (!S_ISREG(st->st_mode) && !S_ISDIR(st->st_mode))
        return 0;
    UniqueFd fd(::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    // Noted without stopping, so that the remaining entries are still synced.
    if (!fd.valid() || ::fsync(fd.get()) != 0)
        synced = false;
    return 0;
}

// A hidden restore folder of this user's, named as the stand-in names them.
bool isRestoreFolder(const std::string &path)
{
    // lstat, so that a link put under such a name is refused and not followed.
    struct stat st;
    return fs::baseName(path).rfind(kPrefix, 0) == 0 && ::lstat(path.c_str(), &st) == 0 &&
           S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

} // namespace

// Contents come before their folder, since only an empty folder can be removed; links are deleted
// themselves, not what they point to.
void removeTree(const std::string &path)
{
    ::nftw(path.c_str(), removeEntry, 32, FTW_DEPTH | FTW_PHYS);
}

bool syncTree(const std::string &path)
{
    synced = true;
    ::nftw(path.c_str(), syncEntry, 32, FTW_PHYS);
    return synced;
}

RestoreScratch::RestoreScratch(const Paths &paths, const std::string &parent)
{
    // Recorded first, so that no folder is ever made without a record.
    fs::ensureDir(recordsFolder(paths), 0700);
    record_ = recordsFolder(paths) + "/" + newUuid();
    // Held as long as the object lives; it tells removeRestoreLeftovers() that this restore is
    // still running.
    lock_ = lock::tryAcquire(record_);
    if (!lock_.valid())
        throw Failure("Cannot record the restore in " + recordsFolder(paths) + ": " +
                      std::strerror(errno) + "; nothing was restored.");
    // The folder's name is recorded before the folder is made: a restore killed at any point
    // leaves nothing that the next one cannot find.
    for (int attempt = 0;; ++attempt) {
        const std::string candidate = parent + "/" + kPrefix + newUuid().substr(0, 8);
        // NUL-terminated: a path may hold a newline, and a record cut short shows as such.
        const std::string text = candidate + '\0';
        // Each attempt rewrites the record from the start, so it names only the current candidate,
        // and syncs it before the folder is made.
        if (::ftruncate(lock_.get(), 0) != 0 || ::lseek(lock_.get(), 0, SEEK_SET) != 0 ||
            !fs::writeAll(lock_.get(), text.data(), text.size()) || ::fsync(lock_.get()) != 0) {
            ::unlink(record_.c_str());
            throw Failure("Cannot record the restore in " + recordsFolder(paths) +
                          "; nothing was restored.");
        }
        if (::mkdir(candidate.c_str(), 0700) == 0) {
            path_ = candidate;
            return;
        }
        const int e = errno;
        // Only a name already taken is worth another try, up to 17 in all. The record is removed
        // by hand because the destructor does not run when a constructor throws.
        if (e != EEXIST || attempt >= 16) {
            ::unlink(record_.c_str());
            throw Failure("Cannot write in " + parent + ": " + std::strerror(e) +
                          "; nothing was restored.");
        }
    }
}

RestoreScratch::~RestoreScratch()
{
    // Folder first, record second: if killed in between, the record still leads the next run to
    // the remains.
    removeTree(path_);
    ::unlink(record_.c_str());
}

void removeRestoreLeftovers(const Paths &paths)
{
    const std::string folder = recordsFolder(paths);
    DIR *d = ::opendir(folder.c_str());
    if (!d)
        return;
    // Names are gathered first, so that deleting records does not disturb the reading of the
    // folder.
    std::vector<std::string> names;
    while (dirent *e = ::readdir(d))
        if (e->d_name[0] != '.')
            names.push_back(e->d_name);
    ::closedir(d);
    for (const std::string &name : names) {
        const std::string record = folder + "/" + name;
        // Held while its restore runs.
        UniqueFd lock = lock::tryAcquire(record);
        if (!lock.valid())
            continue;
        const std::string text = fs::readFile(record, 65536).value_or("");
        const size_t end = text.find('\0');
        struct stat st;
        // No NUL means the name is not complete and must not be acted on. The record is left alone
        // until it is an hour old, as its restore may just have created it.
        if (end == std::string::npos) {
            // Being written by a restore that has just begun, or cut short long ago.
            if (::fstat(lock.get(), &st) == 0 && st.st_mtime < ::time(nullptr) - 3600)
                ::unlink(record.c_str());
            continue;
        }
        // The recorded path is deleted only if it still looks like a restore folder of this user;
        // the record goes either way.
        if (const std::string path = text.substr(0, end); isRestoreFolder(path))
            removeTree(path);
        ::unlink(record.c_str());
    }
}

int64_t bytesUnder(const std::string &path, bool written)
{
    // Reset on each call; a path that does not exist yet gives 0.
    tallied = 0;
    tallyWritten = written;
    ::nftw(path.c_str(), tally, 32, FTW_PHYS);
    return tallied;
}

} // namespace tmutil
