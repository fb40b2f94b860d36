/*
 * Keeps the verification state of the destinations in a property list, as one dictionary per
 * destination ID under "Destinations". Reading starts from an empty record and passes each entry
 * through fromDict, which replaces out-of-range part numbers with defaults. Writing builds the
 * whole file anew through toDict, so both functions must agree on keys and types. The status
 * output takes only the latest entry and gives its times as plist dates, where the file keeps them
 * as integers.
 */
#include "VerificationRecord.h"

#include "Fs.h"
#include "Plist.h"

namespace tmutil {

namespace {

Verification fromDict(plist_t d)
{
    Verification v;
    v.date = pl::getInt(d, "Date");
    v.exitStatus = static_cast<int>(pl::getInt(d, "ExitStatus"));
    v.message = pl::getString(d, "Message");
    // A damaged file must not make a run read nothing or out of range.
    const int64_t parts = pl::getInt(d, "Parts", 4);
    // Settled before the fields below, whose limits depend on it: with 4 parts, a NextPart of 5
    // falls back to 1 and a PartsRead of 5 to 0.
    v.parts = parts >= 1 && parts <= 256 ? static_cast<int>(parts) : 4;
    const int64_t next = pl::getInt(d, "NextPart", 1);
    v.nextPart = next >= 1 && next <= v.parts ? static_cast<int>(next) : 1;
    const int64_t read = pl::getInt(d, "PartsRead");
    v.partsRead = read >= 0 && read <= v.parts ? static_cast<int>(read) : 0;
    v.roundStart = pl::getInt(d, "RoundStart");
    v.allReadSince = pl::getInt(d, "AllReadSince");
    for (const std::string &p : pl::getStrings(d, "DamagedParts")) {
        // Text that is not a number gives 0 here and is dropped by the range check.
        const int64_t n = std::atoll(p.c_str());
        if (n >= 1 && n <= v.parts)
            v.damaged.push_back(n);
    }
    v.damageMessage = pl::getString(d, "DamageMessage");
    return v;
}

plist_t toDict(const Verification &v)
{
    plist_t d = plist_new_dict();
    pl::setInt(d, "Date", v.date);
    pl::setInt(d, "ExitStatus", v.exitStatus);
    pl::setString(d, "Message", v.message);
    pl::setInt(d, "Parts", v.parts);
    pl::setInt(d, "NextPart", v.nextPart);
    pl::setInt(d, "PartsRead", v.partsRead);
    pl::setInt(d, "RoundStart", v.roundStart);
    pl::setInt(d, "AllReadSince", v.allReadSince);
    std::vector<std::string> damaged;
    for (int64_t n : v.damaged)
        damaged.push_back(std::to_string(n));
    pl::setStrings(d, "DamagedParts", damaged);
    pl::setString(d, "DamageMessage", v.damageMessage);
    return d;
}

} // namespace

VerificationRecord VerificationRecord::read(const std::string &path)
{
    VerificationRecord r;
    auto data = fs::readFile(path, pl::kMaxOwnFileBytes);
    pl::Ptr root = data ? pl::parseOwnFile(*data) : pl::Ptr();
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return r;
    plist_t all = plist_dict_get_item(root.get(), "Destinations");
    if (!all || plist_get_node_type(all) != PLIST_DICT)
        return r;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(all, &it);
    for (;;) {
        char *key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(all, it, &key, &value);
        if (!key)
            break;
        if (value && plist_get_node_type(value) == PLIST_DICT)
            r.byDestination[key] = fromDict(value);
        // The iterator allocates each key for its caller, while the value still belongs to the
        // tree and must not be freed.
        free(key);
    }
    free(it);
    return r;
}

void VerificationRecord::write(const std::string &path) const
{
    pl::Ptr root = pl::newDict();
    plist_t all = plist_new_dict();
    for (const auto &[id, v] : byDestination)
        plist_dict_set_item(all, id.c_str(), toDict(v));
    // The parent takes ownership of the node, so only root has to be released.
    plist_dict_set_item(root.get(), "Destinations", all);
    fs::writeAtomic(path, pl::toXml(root.get()), 0600, true);
}

std::optional<std::pair<std::string, Verification>> VerificationRecord::latest() const
{
    std::optional<std::pair<std::string, Verification>> best;
    // Entries with date 0 were never verified and are passed over. On equal dates the first in ID
    // order stays, as the comparison is strict.
    for (const auto &[id, v] : byDestination)
        if (v.date > 0 && (!best || v.date > best->second.date))
            best = std::make_pair(id, v);
    return best;
}

void addLastVerification(plist_t root, const VerificationRecord &record)
{
    const auto latest = record.latest();
    if (!latest)
        return;
    const Verification &v = latest->second;
    plist_t d = plist_new_dict();
    pl::setDate(d, "Date", v.date);
    pl::setInt(d, "ExitStatus", v.exitStatus);
    pl::setString(d, "Message", v.message);
    pl::setString(d, "DestinationID", latest->first);
    pl::setInt(d, "Parts", v.parts);
    pl::setInt(d, "PartsRead", v.partsRead);
    // A time of 0 means "none yet", so the key is left out rather than shown as a date in 1970.
    if (v.roundStart > 0)
        pl::setDate(d, "RoundStartDate", v.roundStart);
    if (v.allReadSince > 0)
        pl::setDate(d, "AllDataReadSinceDate", v.allReadSince);
    plist_dict_set_item(root, "LastVerification", d);
}

} // namespace tmutil
