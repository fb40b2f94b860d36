// The stand-in's reading of its live state file, which `status -X` reads on every query.
#include "StateFile.h"
#include "fuzz/FuzzFile.h"

namespace {
FuzzFileCleanup cleanup{"status.plist"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)tmutil::LiveState::read(writeFuzzFile("status.plist", data, size));
    return 0;
}
