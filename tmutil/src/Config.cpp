/*
 * Turns the stored property list into a Config and back. load() reads the file and passes its
 * bytes to fromBytes(), which sorts the stored destinations into usable and refused ones;
 * toBytes() writes both groups out again for save(). A change goes through ConfigEdit, which takes
 * the lock, loads a fresh copy, lets the caller alter it and writes only on commit().
 * recordRepositoryId() is such an edit.
 */
#include "Config.h"

#include "Failure.h"
#include "Lock.h"
#include "Plist.h"

#include <plist/plist.h>

namespace tmutil {

namespace {

// The address's own refusal, never with the password an earlier version stored in it.
std::string refusalReason(std::string reason, const std::string &address)
{
    // `address` must not be empty, since an empty text is found at every position; fromBytes()
    // skips empty addresses before it gets here. The search resumes behind the inserted text,
    // because a mask that still contains the address would otherwise be found again without end.
    const std::string masked = maskPassword(address);
    for (size_t at = reason.find(address); at != std::string::npos;
         at = reason.find(address, at + masked.size()))
        reason.replace(at, address.size(), masked);
    return reason;
}

// The address is a parameter of its own because a refused destination has no parsed one, only the
// text that was stored.
void putDestination(plist_t list, const Destination &d, const std::string &address)
{
    plist_t e = plist_new_dict();
    pl::setString(e, "ID", d.id);
    pl::setString(e, "Address", address);
    pl::setString(e, "PasswordStore", d.passwordStore);
    if (!d.addressPasswordStore.empty())
        pl::setString(e, "AddressPasswordStore", d.addressPasswordStore);
    if (!d.repositoryId.empty())
        pl::setString(e, "RepositoryID", d.repositoryId);
    // The list takes ownership of the entry, so it is not freed here.
    plist_array_append_item(list, e);
}

} // namespace

Config Config::load(const Paths &paths)
{
    const std::string file = paths.configFile();
    if (!fs::exists(file))
        return Config{};
    auto data = fs::readFile(file, pl::kMaxOwnFileBytes);
    // Unreadable and corrupt both end up as no value and throw. Falling back to an empty
    // configuration here would let the next save overwrite the stored destinations.
    std::optional<Config> c = data ? fromBytes(*data, paths.home) : std::nullopt;
    if (!c)
        throw Failure("The configuration file " + file +
                      " cannot be read. Fix it, or remove it and set the destination again.");
    return *c;
}

std::optional<Config> Config::fromBytes(std::string_view data, const std::string &home)
{
    Config c;
    pl::Ptr root = pl::parseOwnFile(data);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;

    if (plist_t arr = plist_dict_get_item(root.get(), "Destinations");
        arr && plist_get_node_type(arr) == PLIST_ARRAY) {
        for (uint32_t i = 0; i < plist_array_get_size(arr); ++i) {
            plist_t d = plist_array_get_item(arr, i);
            Destination dest;
            dest.id = pl::getString(d, "ID");
            std::string repo = pl::getString(d, "Address");
            dest.passwordStore = pl::getString(d, "PasswordStore", "file");
            dest.repositoryId = pl::getString(d, "RepositoryID");
            dest.addressPasswordStore = pl::getString(d, "AddressPasswordStore");
            // An entry without an ID or an address goes into neither list.
            if (dest.id.empty() || repo.empty())
                continue;
            try {
                dest.address = parseAddress(repo, home);
                // The stored address lacks its password in this case, so a placeholder is put in
                // and masked: the URL shown then reveals that a password belongs to it. The
                // address to open stays as it was parsed.
                if (!dest.addressPasswordStore.empty())
                    dest.address.url = maskPassword(withPassword(dest.address.repository, "***"));
            } catch (const Failure &f) {
                // A refused address does not fail the whole load; the other destinations stay
                // usable.
                c.refused.push_back({std::move(dest), repo, refusalReason(f.what(), repo)});
                continue;
            }
            c.destinations.push_back(std::move(dest));
        }
    }
    c.exclusions = pl::getStrings(root.get(), "Exclusions");
    c.inclusions = pl::getStrings(root.get(), "Inclusions");
    // Names from "On" come before those from "Off", so a name stored in both lists yields two
    // entries, first true, then false.
    if (plist_t p = plist_dict_get_item(root.get(), "Presets");
        p && plist_get_node_type(p) == PLIST_DICT)
        for (const auto &name : pl::getStrings(p, "On"))
            c.presets.emplace_back(name, true);
    if (plist_t p = plist_dict_get_item(root.get(), "Presets");
        p && plist_get_node_type(p) == PLIST_DICT)
        for (const auto &name : pl::getStrings(p, "Off"))
            c.presets.emplace_back(name, false);
    c.uploadLimitKiB = pl::getInt(root.get(), "UploadLimitKiB", 0);
    c.snapshotHost = pl::getString(root.get(), "SnapshotHost");
    // A missing or unparsable retention becomes the default limit instead of making the file
    // corrupt.
    c.retention =
        RetentionLimit::parse(pl::getString(root.get(), "Retention")).value_or(RetentionLimit{});
    c.noProgressTimeoutSeconds =
        pl::getInt(root.get(), "NoProgressTimeoutSeconds", kDefaultNoProgressTimeout);
    return c;
}

void Config::save(const Paths &paths) const
{
    fs::ensureDir(paths.configDir());
    fs::writeAtomic(paths.configFile(), toBytes(), 0600, true);
}

std::string Config::toBytes() const
{
    pl::Ptr root = pl::newDict();
    plist_t arr = plist_new_array();
    // An address that an earlier version stored with its password keeps it until the
    // destination is set again; every other one is stored without.
    for (const auto &d : destinations)
        putDestination(arr, d,
                       d.addressPasswordStore.empty()
                           ? withPassword(d.address.repository, d.address.password)
                           : d.address.repository);
    // Refused entries follow the usable ones, so saving can move them behind destinations they
    // preceded in the file.
    for (const auto &r : refused)
        putDestination(arr, r.stored, r.storedAddress);
    plist_dict_set_item(root.get(), "Destinations", arr);
    pl::setStrings(root.get(), "Exclusions", exclusions);
    if (!inclusions.empty())
        pl::setStrings(root.get(), "Inclusions", inclusions);
    if (!presets.empty()) {
        std::vector<std::string> on, off;
        for (const auto &[name, value] : presets)
            (value ? on : off).push_back(name);
        plist_t p = plist_new_dict();
        pl::setStrings(p, "On", on);
        pl::setStrings(p, "Off", off);
        plist_dict_set_item(root.get(), "Presets", p);
    }
    // From here on a setting is written only when it differs from its default, which fromBytes()
    // fills in for an absent key.
    if (uploadLimitKiB > 0)
        pl::setInt(root.get(), "UploadLimitKiB", uploadLimitKiB);
    if (!snapshotHost.empty())
        pl::setString(root.get(), "SnapshotHost", snapshotHost);
    if (retention.months != 0)
        pl::setString(root.get(), "Retention", retention.text());
    if (noProgressTimeoutSeconds != kDefaultNoProgressTimeout)
        pl::setInt(root.get(), "NoProgressTimeoutSeconds", noProgressTimeoutSeconds);
    return pl::toXml(root.get());
}

// The pointer leads into `destinations` and is valid only until that list changes; null when no
// destination has the ID.
const Destination *Config::find(const std::string &id) const
{
    for (const auto &d : destinations)
        if (d.id == id)
            return &d;
    return nullptr;
}

// Meant for when no usable destination is left; it does not look at `destinations` itself. With
// several refused ones, the first is reported.
std::string Config::noDestinationText(const std::string &usual) const
{
    if (refused.empty())
        return usual;
    const RefusedDestination &r = refused.front();
    const std::string address = maskPassword(r.storedAddress);
    // Most reasons name the address themselves.
    const std::string which = r.reason.find(address) == std::string::npos ? " " + address : "";
    return "The stored backup destination" + which + " can no longer be used. " + r.reason +
           " Choose the destination again.";
}

ConfigEdit::ConfigEdit(const Paths &paths) : paths_(paths)
{
    fs::ensureDir(paths.configDir());
    lock_ = lock::acquireBlocking(paths.configLockFile());
    // The load has to come after the lock: a copy read earlier could miss another command's
    // change, and commit() would then undo it. `paths` is kept by reference and must outlive the
    // edit.
    config_ = Config::load(paths);
}

bool recordRepositoryId(const Paths &paths, const std::string &destinationId,
                        const std::string &repositoryId)
{
    ConfigEdit edit(paths);
    for (auto &d : edit.config().destinations) {
        if (d.id != destinationId)
            continue;
        // An unchanged ID is not written again, but still counts as recorded.
        if (d.repositoryId != repositoryId) {
            d.repositoryId = repositoryId;
            edit.commit();
        }
        return true;
    }
    return false;
}

} // namespace tmutil
