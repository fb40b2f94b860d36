// The stand-in's reading of its list of backups, which every backup and listing reads.
#include "BackupList.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const tmutil::BackupList list =
        tmutil::BackupList::fromBytes(std::string_view(reinterpret_cast<const char *>(data), size));
    for (const auto &[id, entry] : list.entries)
        (void)entry.allIds();
    return 0;
}
