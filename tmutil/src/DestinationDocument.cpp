/*
 * Renders the configured destinations as a property list or as plain text. Both forms join three
 * sources by destination ID: the configuration, the history (latest destination, append-only mark)
 * and, when passed, the measured usage. Free space is the exception, as it is asked from the file
 * system during the call. Only the text form lists refused destinations.
 */
#include "DestinationDocument.h"

#include "Plist.h"
#include "RetentionCommand.h"

#include <ctime>

namespace tmutil {

namespace {

// Adds to the caller's record `e` only what is known, so a missing key means unknown, not zero.
// Free space does not depend on a usage entry and is added before the lookup can return.
void addUsage(plist_t e, const Destination &d, const UsageFile &usage)
{
    if (d.address.isLocal())
        if (auto free = freeBytesAt(d.address.repository))
            pl::setInt(e, "FreeBytes", *free);
    const DestinationUsage *u = usage.find(d.id);
    if (!u)
        return;
    // Zero is a real size, so unknown is -1 here, whereas for the dates below it is 0.
    if (u->usedBytes >= 0)
        pl::setInt(e, "UsedBytes", u->usedBytes);
    if (u->oldestBackup > 0)
        pl::setDate(e, "OldestBackupDate", u->oldestBackup);
    if (u->latestBackup > 0)
        pl::setDate(e, "LatestBackupDate", u->latestBackup);
    if (u->backupFiles >= 0) {
        pl::setInt(e, "LastBackupFiles", u->backupFiles);
        pl::setInt(e, "LastBackupBytes", u->backupBytes);
    }
}

// Formats in the time zone of the running process. The result, such as "2026-12-19 05:20:01", has
// 19 characters and fits the buffer with its end mark.
std::string localTime(int64_t t)
{
    const std::time_t tt = t;
    std::tm tm{};
    ::localtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// The text counterpart of addUsage(). It leaves out the file and byte counts of the last backup,
// which only the property list carries.
std::string usageText(const Destination &d, const UsageFile &usage)
{
    std::string out;
    if (d.address.isLocal())
        if (auto free = freeBytesAt(d.address.repository))
            out += "Free bytes    : " + std::to_string(*free) + "\n";
    if (const DestinationUsage *u = usage.find(d.id)) {
        if (u->usedBytes >= 0)
            out += "Used bytes    : " + std::to_string(u->usedBytes) + "\n";
        if (u->oldestBackup > 0)
            out += "Oldest backup : " + localTime(u->oldestBackup) + "\n";
        if (u->latestBackup > 0)
            out += "Latest backup : " + localTime(u->latestBackup) + "\n";
    }
    return out;
}

} // namespace

std::string destinationsXml(const Config &config, const History &history, const UsageFile *usage)
{
    pl::Ptr root = pl::newDict();
    plist_t arr = plist_new_array();
    // Before the first backup (or once its destination is gone) the latest destination is
    // the first one: where the next backup goes and what browse shows.
    std::string latest = config.find(history.lastDestinationId) || config.destinations.empty()
                             ? history.lastDestinationId
                             : config.destinations.front().id;
    // With A and B configured and a history that names a removed C, `latest` is A. With no
    // destination configured, this loop does not run and `latest` goes unused.
    for (const auto &d : config.destinations) {
        plist_t e = plist_new_dict();
        pl::setString(e, "Kind", d.address.kind);
        pl::setString(e, "Name", d.address.name);
        pl::setString(e, "ID", d.id);
        if (d.address.isLocal())
            pl::setString(e, "MountPoint", d.address.mountPoint);
        else
            pl::setString(e, "URL", d.address.url);
        pl::setInt(e, "LastDestination", d.id == latest ? 1 : 0);
        // The key is present only when it is true, unlike "LastDestination", which is written as 0
        // or 1 for each destination.
        if (history.isAppendOnly(d.id))
            pl::setInt(e, "AppendOnly", 1);
        if (usage)
            addUsage(e, d, *usage);
        plist_array_append_item(arr, e);
    }
    // The dictionary takes ownership of the array, so freeing `root` frees the records too.
    plist_dict_set_item(root.get(), "Destinations", arr);
    pl::setString(root.get(), "Retention", config.retention.text());
    return pl::toDocumentXml(root.get());
}

std::string destinationsText(const Config &config, const History &history,
                             const UsageFile *usage)
{
    // A stored destination this version refuses is named, so that it can be removed by its ID.
    std::string refused;
    for (const auto &r : config.refused)
        refused += "Refused       : " + maskPassword(r.storedAddress) + " (ID " + r.stored.id +
                   "): " + r.reason + "\n";
    // Refused destinations are listed here as well, since they may be the very reason that none is
    // usable.
    if (config.destinations.empty())
        return "No destinations configured.\n" + refused;
    const std::string rule = "====================================================\n";
    std::string out = rule;
    for (const auto &d : config.destinations) {
        out += "Name          : " + d.address.name + "\n";
        out += "Kind          : " + d.address.kind + "\n";
        if (d.address.isLocal())
            out += "Mount Point   : " + d.address.mountPoint + "\n";
        else
            out += "URL           : " + d.address.url + "\n";
        out += "ID            : " + d.id + "\n";
        // No fallback to the first destination as in destinationsXml(): this line claims that a
        // backup was made, so it needs a match in the history.
        if (d.id == history.lastDestinationId)
            out += "Last backup   : here\n";
        if (history.isAppendOnly(d.id))
            out += "Append-only   : yes (thinning is left to the server's owner)\n";
        if (usage)
            out += usageText(d, *usage);
        out += rule;
    }
    // The retention holds for every destination.
    return out + refused + retentionSentence(config.retention) + "\n";
}

} // namespace tmutil
