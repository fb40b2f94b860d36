/*
 * Recognises a local restic repository and tidies up partial ones. ConfigWitness remembers the
 * config file's identity and content so that a later check can tell whether the same repository is
 * still at its path. Both removal functions work from one strict walk, collectLayout(), which must
 * accept the whole tree before the first deletion; a single unexpected entry leaves everything in
 * place. The walk lists subfolders ahead of their parents, the order in which removing empty
 * folders succeeds.
 */
#include "RepositoryFolder.h"

#include "Fs.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace tmutil::repofolder {

namespace stdfs = std::filesystem;

namespace {

constexpr const char *kLayout[] = {"data", "index", "keys", "locks", "snapshots"};

bool isHex(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

bool isLayoutName(const std::string &name)
{
    return std::any_of(std::begin(kLayout), std::end(kLayout),
                       [&](const char *l) { return name == l; });
}

// A file restic's local back end writes: a 64-digit ID, or that ID with "-tmp-…" while it
// is being written.
bool isResticFileName(const std::string &name)
{
    // The length is tested first because compare() below starts at position 64. Sixty-four
    // lowercase hex digits followed by "-tmp-1" pass; uppercase digits don't.
    if (name.size() < 64 || !isHex(std::string_view(name).substr(0, 64)))
        return false;
    return name.size() == 64 || name.compare(64, 5, "-tmp-") == 0;
}

bool modifiedSince(const stdfs::path &path, int64_t since)
{
    // lstat() judges a link itself, not its target. A file that can't be examined counts as not
    // modified, which makes the walk refuse it.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && st.st_mtime >= since;
}

struct Entry
{
    stdfs::path path;
    bool directory = false;
};

// Every entry below `folder` in restic's layout, deepest first; false when something else is
// there (a symbolic link, a foreign name, a device, ...).
// Files are allowed only when `filesSince` is set, and only those modified since then.
bool collectLayout(const stdfs::path &folder, std::optional<int64_t> filesSince,
                   std::vector<Entry> &out)
{
    std::error_code ec;
    for (const auto &top : stdfs::directory_iterator(folder, ec)) {
        const std::string name = top.path().filename();
        if (!isLayoutName(name) || !top.is_directory(ec) || top.is_symlink(ec))
            return false;
        std::vector<stdfs::path> dirs = {top.path()};
        // The list grows while it is walked, so it is indexed; push_back() may move the elements
        // and would invalidate an iterator.
        for (size_t i = 0; i < dirs.size(); ++i) {
            for (const auto &e : stdfs::directory_iterator(dirs[i], ec)) {
                const std::string n = e.path().filename();
                const auto st = e.symlink_status(ec);
                // Two-digit folders are accepted directly under data only: data/ab passes, while
                // data/ab/cd or index/ab ends the walk.
                if (stdfs::is_directory(st) && name == "data" && dirs[i] == top.path() &&
                    n.size() == 2 && isHex(n)) {
                    dirs.push_back(e.path());
                } else if (stdfs::is_regular_file(st) && filesSince && isResticFileName(n) &&
                           modifiedSince(e.path(), *filesSince)) {
                    out.push_back({e.path(), false});
                } else {
                    return false;
                }
            }
            // A listing that broke off may have missed something foreign, so it counts as a
            // refusal.
            if (ec)
                return false;
        }
        // Parents were listed first, so going backwards turns data, data/00, data/01 into data/01,
        // data/00, data.
        for (auto it = dirs.rbegin(); it != dirs.rend(); ++it)
            out.push_back({*it, true});
    }
    return !ec;
}

std::optional<int64_t> birthTime(const std::string &path)
{
    struct statx sx;
    // statx() can succeed on a file system that records no birth time; the mask tells whether the
    // field was filled in.
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) != 0 ||
        !(sx.stx_mask & STATX_BTIME))
        return std::nullopt;
    return sx.stx_btime.tv_sec;
}

} // namespace

std::optional<FileIdentity> identityOf(const std::string &path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

std::optional<ConfigWitness> ConfigWitness::take(const std::string &repository)
{
    ConfigWitness w;
    w.path_ = repository + "/config";
    std::optional<FileIdentity> id = identityOf(w.path_);
    std::optional<std::string> content = fs::readFile(w.path_, 1 << 16);
    if (!id || !content)
        return std::nullopt;
    w.identity_ = *id;
    w.content_ = std::move(*content);
    return w;
}

bool ConfigWitness::stillThere()
{
    std::optional<FileIdentity> now = identityOf(path_);
    if (!now)
        return false;
    if (*now == identity_)
        return true;
    // An unreadable file gives an empty optional, which differs from any content and so also
    // counts as gone.
    if (fs::readFile(path_, 1 << 16) != content_)
        return false;
    // Remembering the new identity lets the next call succeed without reading the file again.
    identity_ = *now;
    return true;
}

bool isInterruptedInit(const std::string &folder)
{
    std::vector<Entry> entries;
    std::error_code ec;
    // An empty folder passes the walk too, so at least one layout folder is required. Without a
    // starting time, any file makes the walk fail.
    return stdfs::is_directory(stdfs::symlink_status(folder, ec)) &&
           collectLayout(folder, std::nullopt, entries) && !entries.empty();
}

bool removeInterruptedInit(const std::string &folder)
{
    std::vector<Entry> entries;
    if (!collectLayout(folder, std::nullopt, entries))
        return false;
    bool ok = true;
    for (const auto &e : entries) {
        std::error_code ec;
        // remove() stands left of "&&" so that one failure doesn't stop the remaining folders from
        // being tried.
        ok = stdfs::remove(e.path, ec) && ok; // remove() refuses a folder that is not empty
    }
    return ok;
}

Leftovers removeResticLeftovers(const std::string &folder, int64_t since)
{
    Leftovers r;
    std::error_code ec;
    if (!stdfs::is_directory(stdfs::symlink_status(folder, ec)))
        return r;
    std::vector<Entry> entries;
    if (!collectLayout(folder, since, entries)) {
        // Also set when the folder could not be listed completely, since nothing was removed then
        // either.
        r.foreignLeft = true;
        return r;
    }
    // Files first (collected ahead of their folders), then the folders, which are empty by then.
    std::stable_partition(entries.begin(), entries.end(),
                          [](const Entry &e) { return !e.directory; });
    // The partition is stable, so the folders keep their deepest-first order and each is empty
    // when its turn comes.
    for (const auto &e : entries) {
        if (stdfs::remove(e.path, ec) && !e.directory)
            ++r.removedFiles;
    }
    std::optional<int64_t> born = birthTime(folder);
    // A folder that is older than the given time, or whose birth time is unknown, stays even when
    // empty.
    if (born && *born >= since && stdfs::is_empty(folder, ec))
        stdfs::remove(folder, ec);
    return r;
}

} // namespace tmutil::repofolder
