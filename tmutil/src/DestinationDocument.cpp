#include "DestinationDocument.h"

#include "Plist.h"

namespace tmutil {

std::string destinationsXml(const Config &config, const History &history)
{
    pl::Ptr root = pl::newDict();
    plist_t arr = plist_new_array();
    // Before the first backup (or once its destination is gone) the latest destination is
    // the first one: where the next backup goes and what browse shows.
    std::string latest = config.find(history.lastDestinationId) || config.destinations.empty()
                             ? history.lastDestinationId
                             : config.destinations.front().id;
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
        if (history.isAppendOnly(d.id))
            pl::setInt(e, "AppendOnly", 1);
        plist_array_append_item(arr, e);
    }
    plist_dict_set_item(root.get(), "Destinations", arr);
    return pl::toDocumentXml(root.get());
}

std::string destinationsText(const Config &config, const History &history)
{
    if (config.destinations.empty())
        return "No destinations configured.\n";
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
        if (d.id == history.lastDestinationId)
            out += "Last backup   : here\n";
        if (history.isAppendOnly(d.id))
            out += "Append-only   : yes (thinning is left to the server's owner)\n";
        out += rule;
    }
    return out;
}

} // namespace tmutil
