// The stand-in's reading of its history file: last result, last destination, known repositories.
#include "StateFile.h"
#include "StatusDocument.h"
#include "fuzz/FuzzFile.h"

namespace {
FuzzFileCleanup cleanup{"history.plist"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const tmutil::History history = tmutil::History::read(writeFuzzFile("history.plist", data, size));
    (void)history.wasInitialized("00000000-0000-0000-0000-000000000000");
    // What `status -X` makes of it: the last result's one-line message.
    (void)tmutil::statusXml(tmutil::LiveState{}, history).size();
    return 0;
}
