/*
 * Counts the files and bytes of a backup by walking each root depth first without following links.
 * Each folder is read completely, then its entries are matched against the rules, and what a rule
 * decides is handed down to everything below. That attribution says whether an entry is missing
 * from the total and which rule's tally it adds to. All roots share one result, which also gathers
 * unreadable folders and certain build folders and is moved out once at the end, with progress
 * reported along the way.
 */
#include "TreeWalk.h"

#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tmutil {

namespace {

struct Entry
{
    // A copy, because readdir may reuse its buffer on the next call.
    std::string name;
    unsigned char type;
};

// Where the entries of a subtree are counted: in the total unless an active rule left it
// out, and in the bucket of the outermost rule that matched.
struct Attribution
{
    // Independent of the bucket: a file matched by an inactive rule is counted in that rule's
    // tally and in the total as well.
    bool excluded = false;
    std::optional<Bucket> bucket;
};

class Walker
{
public:
    Walker(const BackupRules &rules, bool measure, const std::function<void(const Tally &)> &p)
        : rules_(rules), measure_(measure), progress_(p)
    {
        // One tally per exclusion in the order of the rules, so a bucket's index leads straight to
        // its tally.
        result_.exclusions.resize(rules.exclusions().size());
    }

    void root(const std::string &path)
    {
        struct stat st;
        // A root that does not exist is skipped and does not count as unreadable.
        if (::lstat(path.c_str(), &st) != 0)
            return;
        // A root that is itself a file is counted without asking the rules.
        if (S_ISREG(st.st_mode))
            count({}, st.st_size);
        if (!S_ISDIR(st.st_mode))
            return; // a symlink is saved as a link
        int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            ++result_.unreadableFolders;
            return;
        }
        folder(fd, path, {});
    }

    WalkResult take()
    {
        // A last report, since the time limit in count() may have held back the latest figures.
        if (progress_)
            progress_(result_.total);
        return std::move(result_);
    }

private:
    // Rules and callback are held by reference and must outlive the walker.
    const BackupRules &rules_;
    bool measure_;
    const std::function<void(const Tally &)> &progress_;
    WalkResult result_;
    std::chrono::steady_clock::time_point lastProgress_ = std::chrono::steady_clock::now();

    void count(const Attribution &a, int64_t size)
    {
        if (!a.excluded) {
            ++result_.total.files;
            result_.total.bytes += size;
        }
        if (a.bucket) {
            Tally *t = a.bucket->kind == Bucket::Exclusion ? &result_.exclusions[a.bucket->index]
                       : a.bucket->kind == Bucket::PresetBucket ? &result_.presets[a.bucket->index]
                                                                : nullptr;
            if (t) {
                ++t->files;
                t->bytes += size;
            }
        }
        // The clock is read just when the total is a multiple of 1024, and the callback runs if
        // more than 200 ms have passed, so small files do not flood it.
        if (progress_ && (result_.total.files & 1023) == 0) {
            auto now = std::chrono::steady_clock::now();
            if (now - lastProgress_ > std::chrono::milliseconds(200)) {
                lastProgress_ = now;
                progress_(result_.total);
            }
        }
    }

    static bool hasCacheTag(int dirfd)
    {
        // O_NONBLOCK keeps the open from hanging on a FIFO of this name.
        int fd = ::openat(dirfd, "CACHEDIR.TAG", O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return false;
        char buf[kCacheTagSignature.size()];
        size_t got = 0;
        // A read may return less than asked for. A file shorter than the signature leaves got too
        // small and fails the comparison.
        while (got < sizeof buf) {
            ssize_t n = ::read(fd, buf + got, sizeof buf - got);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        ::close(fd);
        return got == sizeof buf && kCacheTagSignature == std::string_view(buf, got);
    }

    // Takes ownership of `fd`.
    void folder(int fd, const std::string &path, const Attribution &inherited)
    {
        // From here the stream owns the descriptor and closedir() closes it; fd stays usable for
        // the *at calls until then.
        DIR *dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            ++result_.unreadableFolders;
            return;
        }
        // Entries are collected before any is matched because the marks describe the whole folder:
        // "target" may be listed before the Cargo.toml that gives it its meaning.
        std::vector<Entry> entries;
        FolderMarks marks;
        while (dirent *e = ::readdir(dir)) {
            std::string_view n = e->d_name;
            if (n == "." || n == "..")
                continue;
            marks.pyvenv = marks.pyvenv || n == "pyvenv.cfg";
            marks.cargoToml = marks.cargoToml || n == "Cargo.toml";
            marks.cacheTag = marks.cacheTag || n == "CACHEDIR.TAG";
            entries.push_back({std::string(n), e->d_type});
        }
        // The name is not enough; the file must also begin with the signature.
        if (marks.cacheTag)
            marks.cacheTag = hasCacheTag(fd);
        for (auto &e : entries) {
            struct stat st;
            bool statted = false;
            if (e.type == DT_UNKNOWN) {
                if (::fstatat(fd, e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                statted = true;
                // For a file system that reports no types. Anything that is neither folder nor
                // regular file becomes DT_LNK and is skipped below.
                e.type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
            }
            if (e.type != DT_DIR && e.type != DT_REG)
                continue; // links, devices, sockets: no file in restic's count
            Attribution a = inherited;
            if (!a.excluded) {
                if (auto m = rules_.match(path, e.name, e.type == DT_DIR, marks)) {
                    // The outermost match keeps the bucket. If it was inactive, matching goes on
                    // further down, and an active inner rule can still leave the entry out of the
                    // total.
                    if (!a.bucket)
                        a.bucket = m;
                    if (m->active) {
                        a.excluded = true;
                        if (e.type == DT_DIR && e.name == "target" && marks.cargoToml &&
                            m->kind == Bucket::PresetBucket && m->index == int(Preset::Build))
                            result_.targets.push_back(path + "/" + e.name);
                    }
                }
            }
            // Without measuring, a folder that is left out is not entered, so its rule's tally
            // gets nothing from it.
            if (a.excluded && !measure_)
                continue;
            // Avoids a double slash below the root: "/" and "etc" give "/etc".
            const std::string child = path == "/" ? "/" + e.name : path + "/" + e.name;
            if (e.type == DT_REG) {
                if (!statted && ::fstatat(fd, e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                count(a, st.st_size);
                continue;
            }
            int sub = ::openat(fd, e.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                // A folder the backup leaves out anyway is no loss when it cannot be opened.
                if (!a.excluded)
                    ++result_.unreadableFolders;
                continue;
            }
            folder(sub, child, a);
        }
        ::closedir(dir);
    }
};

} // namespace

WalkResult walkBackupSet(const BackupRules &rules, bool measureLeftOut,
                         const std::function<void(const Tally &)> &progress)
{
    // One descriptor is open per level of the tree.
    rlimit lim;
    // A path 2000 folders deep needs about 2000 descriptors at once. Raising the soft limit to the
    // hard one affects the whole process; if it fails, the walk goes on under the old limit.
    if (::getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
        lim.rlim_cur = lim.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &lim);
    }
    Walker w(rules, measureLeftOut, progress);
    for (const auto &r : rules.roots())
        w.root(r);
    return w.take();
}

} // namespace tmutil
