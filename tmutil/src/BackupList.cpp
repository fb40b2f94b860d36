#include "BackupList.h"

#include "Failure.h"
#include "Fs.h"
#include "Json.h"
#include "Lock.h"
#include "Plist.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <plist/plist.h>

namespace tmutil {

namespace {

bool isFullId(std::string_view s)
{
    return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool hasTag(const json::Value &snapshot, const std::string &tag)
{
    const json::Value *tags = json::member(snapshot, "tags");
    if (!tags || !tags->is_array())
        return false;
    return std::any_of(tags->begin(), tags->end(),
                       [&](const json::Value &t) { return t.is_string() && t == tag; });
}

} // namespace

std::string backupListFile(const Paths &paths)
{
    return paths.stateDir() + "/backups.plist";
}

std::set<std::string> DestinationBackups::allIds() const
{
    std::set<std::string> ids(others.begin(), others.end());
    for (const auto &s : ours)
        ids.insert(s.id);
    return ids;
}

void DestinationBackups::addOurs(const KeptSnapshot &s)
{
    std::erase_if(ours, [&](const KeptSnapshot &o) { return o.id == s.id; });
    ours.push_back(s);
    std::stable_sort(ours.begin(), ours.end(),
                     [](const KeptSnapshot &a, const KeptSnapshot &b) { return a.time < b.time; });
}

void DestinationBackups::removeOurs(const std::vector<std::string> &ids)
{
    std::erase_if(ours, [&](const KeptSnapshot &o) {
        return std::find(ids.begin(), ids.end(), o.id) != ids.end();
    });
}

BackupList BackupList::read(const Paths &paths)
{
    auto data = fs::readFile(backupListFile(paths), pl::kMaxOwnFileBytes);
    return data ? fromBytes(*data) : BackupList{};
}

BackupList BackupList::fromBytes(std::string_view data)
{
    BackupList list;
    pl::Ptr root = pl::parseOwnFile(data);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return list;
    plist_t dests = plist_dict_get_item(root.get(), "Destinations");
    if (!dests || plist_get_node_type(dests) != PLIST_DICT)
        return list;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dests, &it);
    for (;;) {
        char *key = nullptr;
        plist_t d = nullptr;
        plist_dict_next_item(dests, it, &key, &d);
        if (!key)
            break;
        std::string id = key;
        std::free(key);
        if (!d || plist_get_node_type(d) != PLIST_DICT)
            continue;
        DestinationBackups e;
        e.repositoryId = pl::getString(d, "RepositoryID");
        e.configWitness = pl::getString(d, "ConfigWitness");
        e.others = pl::getStrings(d, "OtherSnapshots");
        e.listed = pl::getBool(d, "Listed");
        e.lastThinning = pl::getInt(d, "LastThinning");
        e.generation = pl::getInt(d, "Generation");
        // "TIME ID" strings: a listing reads hundreds of them, and one string each parses
        // several times faster than a dictionary each.
        for (const std::string &item : pl::getStrings(d, "Snapshots")) {
            const size_t space = item.find(' ');
            if (space == std::string::npos || space + 1 >= item.size())
                continue;
            char *end = nullptr;
            const long long time = std::strtoll(item.c_str(), &end, 10);
            if (end != item.c_str() + space)
                continue;
            e.ours.push_back({item.substr(space + 1), static_cast<int64_t>(time)});
        }
        list.entries[id] = std::move(e);
    }
    std::free(it);
    return list;
}

std::string BackupList::toXml() const
{
    pl::Ptr root = pl::newDict();
    plist_t dests = plist_new_dict();
    for (const auto &[id, e] : entries) {
        plist_t d = plist_new_dict();
        pl::setString(d, "RepositoryID", e.repositoryId);
        if (!e.configWitness.empty())
            pl::setString(d, "ConfigWitness", e.configWitness);
        std::vector<std::string> snapshots;
        for (const auto &s : e.ours)
            snapshots.push_back(std::to_string(s.time) + " " + s.id);
        pl::setStrings(d, "Snapshots", snapshots);
        pl::setStrings(d, "OtherSnapshots", e.others);
        pl::setBool(d, "Listed", e.listed);
        pl::setInt(d, "LastThinning", e.lastThinning);
        pl::setInt(d, "Generation", e.generation);
        plist_dict_set_item(dests, id.c_str(), d);
    }
    plist_dict_set_item(root.get(), "Destinations", dests);
    return pl::toXml(root.get());
}

DestinationBackups BackupList::entry(const std::string &destinationId) const
{
    auto it = entries.find(destinationId);
    return it == entries.end() ? DestinationBackups{} : it->second;
}

bool BackupList::store(const Paths &paths, const std::string &destinationId,
                       DestinationBackups entry, std::optional<int64_t> onlyIfGeneration)
{
    fs::ensureDir(paths.stateDir());
    UniqueFd lock = lock::acquireBlocking(paths.stateDir() + "/backups.lock");
    BackupList now = read(paths);
    const int64_t current = now.entry(destinationId).generation;
    if (onlyIfGeneration && *onlyIfGeneration != current)
        return false;
    entry.generation = current + 1;
    now.entries[destinationId] = std::move(entry);
    fs::writeAtomic(backupListFile(paths), now.toXml(), 0600, false);
    return true;
}

std::optional<int64_t> resticTime(const std::string &text)
{
    int y, mo, d, h, mi, s;
    int used = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) !=
        6)
        return std::nullopt;
    size_t at = static_cast<size_t>(used);
    while (at < text.size() && (text[at] == '.' || (text[at] >= '0' && text[at] <= '9')))
        ++at;
    int64_t offset = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        int oh = 0, om = 0;
        if (std::sscanf(text.c_str() + at + 1, "%2d:%2d", &oh, &om) != 2)
            return std::nullopt;
        offset = (text[at] == '-' ? -1 : 1) * (oh * 3600 + om * 60);
    } else if (at >= text.size() || text[at] != 'Z') {
        return std::nullopt;
    }
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return static_cast<int64_t>(::timegm(&tm)) - offset;
}

std::optional<SnapshotListing> readSnapshotListing(std::string_view json, const std::string &tag,
                                                   const std::string &host)
{
    std::optional<json::Value> doc = json::parse(json);
    if (!doc || !doc->is_array())
        return std::nullopt;
    SnapshotListing out;
    for (const auto &s : *doc) {
        const std::string id = json::string(s, "id");
        if (!isFullId(id))
            continue;
        std::optional<int64_t> time = resticTime(json::string(s, "time"));
        if (time && hasTag(s, tag) && json::string(s, "hostname") == host)
            out.ours.push_back({id, *time});
        else
            out.others.push_back(id);
    }
    std::stable_sort(out.ours.begin(), out.ours.end(),
                     [](const KeptSnapshot &a, const KeptSnapshot &b) { return a.time < b.time; });
    return out;
}

std::optional<std::set<std::string>> snapshotFolderIds(const std::string &repository)
{
    DIR *dir = ::opendir((repository + "/snapshots").c_str());
    if (!dir)
        return std::nullopt;
    std::set<std::string> ids;
    while (dirent *e = ::readdir(dir))
        if (isFullId(e->d_name))
            ids.insert(e->d_name);
    ::closedir(dir);
    return ids;
}

std::optional<std::set<std::string>> listedIds(std::string_view out)
{
    std::set<std::string> ids;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string_view::npos)
            end = out.size();
        std::string_view line = out.substr(start, end - start);
        if (!line.empty()) {
            if (!isFullId(line))
                return std::nullopt;
            ids.insert(std::string(line));
        }
        start = end + 1;
    }
    return ids;
}

std::string hexOf(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

} // namespace tmutil
