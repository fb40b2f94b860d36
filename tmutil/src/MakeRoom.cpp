/*
 * Measures what a backup adds to a local repository, removes it again if need be, and estimates
 * what the next one takes. A listing made before the backup is the yardstick: bytesAdded and
 * removeAdded compare a later listing with it by path. GrowthRecord keeps recent sizes for each
 * destination between runs, and snapshotsOldestFirst turns restic's JSON into a list ordered by
 * time.
 */
#include "MakeRoom.h"

#include "Fs.h"
#include "Json.h"
#include "Plist.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tmutil::room {

namespace {

// A folder that cannot be opened adds nothing, so its files are missing from the listing without
// an error.
void listFolder(const std::string &repository, const std::string &relative, RepositoryFiles &out)
{
    DIR *d = ::opendir((repository + "/" + relative).c_str());
    if (!d)
        return;
    while (dirent *e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st;
        const std::string rel = relative + "/" + name;
        // lstat does not follow symbolic links, so a link is left out and what it points to is
        // never counted.
        if (::lstat((repository + "/" + rel).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            out[rel] = st.st_size;
    }
    ::closedir(d);
}

} // namespace

RepositoryFiles listWrittenFiles(const std::string &repository)
{
    RepositoryFiles files;
    // Data packs lie in 256 folders named by two hex digits: 10 gives "data/0a", 255 gives
    // "data/ff".
    for (int i = 0; i < 256; ++i) {
        char sub[8];
        std::snprintf(sub, sizeof sub, "data/%02x", i);
        listFolder(repository, sub, files);
    }
    listFolder(repository, "index", files);
    listFolder(repository, "snapshots", files);
    return files;
}

int64_t bytesAdded(const RepositoryFiles &before, const RepositoryFiles &after)
{
    int64_t added = 0;
    // Only new paths count. With a = 5 before, and a = 5 and b = 7 after, the result is 7; a file
    // that vanished meanwhile subtracts nothing.
    for (const auto &[path, size] : after)
        if (!before.count(path))
            added += size;
    return added;
}

// `before` must be a full listing from before the attempt: whatever it lacks is deleted, so an
// empty one would cost every listed file. A file that cannot be unlinked is left out of the sum.
int64_t removeAdded(const std::string &repository, const RepositoryFiles &before)
{
    int64_t removed = 0;
    for (const auto &[path, size] : listWrittenFiles(repository))
        if (!before.count(path) && ::unlink((repository + "/" + path).c_str()) == 0)
            removed += size;
    return removed;
}

std::optional<int64_t> freeBytes(const std::string &path)
{
    struct statvfs s;
    if (::statvfs(path.c_str(), &s) != 0)
        return std::nullopt;
    // f_bavail counts blocks of f_frsize bytes and leaves out those reserved for root.
    return static_cast<int64_t>(s.f_bavail) * static_cast<int64_t>(s.f_frsize);
}

std::string sizeText(int64_t bytes)
{
    const char *units[] = {"bytes", "kB", "MB", "GB", "TB"};
    double b = static_cast<double>(std::max<int64_t>(bytes, 0));
    int u = 0;
    // 1500000 is divided twice and prints as "1.5 MB", 12000000 as "12 MB". The units end at TB,
    // so larger values just get more digits.
    while (b >= 1000 && u < 4) {
        b /= 1000;
        ++u;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, u && b < 10 ? "%.1f %s" : "%.0f %s", b, units[u]);
    return buf;
}

GrowthRecord GrowthRecord::read(const std::string &path)
{
    // A missing, unreadable or foreign file yields an empty record, for which estimate returns 0.
    GrowthRecord r;
    auto data = fs::readFile(path, pl::kMaxOwnFileBytes);
    pl::Ptr root = data ? pl::parseOwnFile(*data) : pl::Ptr();
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return r;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(root.get(), &it);
    for (;;) {
        char *key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root.get(), it, &key, &value);
        if (!key)
            break;
        std::vector<int64_t> &sizes = r.byDestination[key];
        // Text that is no number reads as 0 and is dropped along with negative sizes.
        for (const std::string &s : pl::getStrings(root.get(), key))
            if (const long long n = std::atoll(s.c_str()); n > 0)
                sizes.push_back(n);
        // libplist hands out an allocated copy of the key, and the iterator below is allocated
        // too; both are the caller's to free.
        free(key);
    }
    free(it);
    return r;
}

void GrowthRecord::write(const std::string &path) const
{
    pl::Ptr root = pl::newDict();
    for (const auto &[id, sizes] : byDestination) {
        std::vector<std::string> texts;
        for (int64_t s : sizes)
            texts.push_back(std::to_string(s));
        pl::setStrings(root.get(), id.c_str(), texts);
    }
    fs::writeAtomic(path, pl::toXml(root.get()), 0600, false);
}

void GrowthRecord::add(const std::string &destinationId, int64_t bytes)
{
    std::vector<int64_t> &sizes = byDestination[destinationId];
    // At least 1, because read drops zeros: a backup that added nothing would otherwise be
    // forgotten.
    sizes.push_back(std::max<int64_t>(bytes, 1));
    if (sizes.size() > 5)
        sizes.erase(sizes.begin(), sizes.end() - 5);
}

int64_t GrowthRecord::estimate(const std::string &destinationId) const
{
    auto it = byDestination.find(destinationId);
    if (it == byDestination.end() || it->second.empty())
        return 0;
    // The margin is a tenth, but no less than 1 MiB: 500 MiB gives 550 MiB, 2 MiB gives 3 MiB.
    const int64_t largest = *std::max_element(it->second.begin(), it->second.end());
    // restic's index and snapshot files and the lock come on top.
    return largest + std::max<int64_t>(largest / 10, 1 << 20);
}

std::optional<int64_t> resticTime(const std::string &text)
{
    std::tm tm{};
    const char *rest = ::strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
    if (!rest)
        return std::nullopt;
    // timegm takes the fields as UTC whatever the machine's time zone; the offset is applied
    // below.
    int64_t t = ::timegm(&tm);
    while (*rest == '.' || (*rest >= '0' && *rest <= '9'))
        ++rest;
    if (*rest == 'Z' || *rest == '\0')
        return t;
    int hours = 0, minutes = 0;
    if ((*rest != '+' && *rest != '-') || std::sscanf(rest + 1, "%d:%d", &hours, &minutes) != 2)
        return std::nullopt;
    const int64_t offset = hours * 3600 + minutes * 60;
    // A zone ahead of UTC has the later clock, so its offset comes off: 14:03:07+02:00 is 12:03:07
    // UTC.
    return *rest == '+' ? t - offset : t + offset;
}

std::vector<Snapshot> snapshotsOldestFirst(std::string_view snapshotsJson)
{
    std::vector<Snapshot> out;
    std::optional<json::Value> doc = json::parse(snapshotsJson);
    // Unreadable output gives the same empty list as a repository without snapshots.
    if (!doc || !doc->is_array())
        return out;
    for (const json::Value &s : *doc) {
        Snapshot snap;
        snap.id = json::string(s, "id");
        std::optional<int64_t> t = resticTime(json::string(s, "time"));
        // The ID goes on restic's command line: hex digits only, never an option.
        const bool hex = snap.id.size() == 64 &&
                         snap.id.find_first_not_of("0123456789abcdef") == std::string::npos;
        if (!hex || !t)
            continue;
        snap.time = *t;
        out.push_back(snap);
    }
    // Stable, so snapshots of the same second keep restic's order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Snapshot &a, const Snapshot &b) { return a.time < b.time; });
    return out;
}

} // namespace tmutil::room
