// The stand-in's reading of its configuration; an unreadable one is a Failure, never an abort,
// and what it read is written back whole.
#include "Config.h"
#include "Failure.h"
#include "fuzz/FuzzFile.h"

#include <cstdlib>
#include <sys/stat.h>

namespace {

// Config::load reads <configHome>/brindlewick-tmutil/config.plist.
const tmutil::Paths &fuzzPaths()
{
    static const tmutil::Paths paths = [] {
        tmutil::Paths p;
        const std::string &file = fuzzFilePath("config-home");
        p.home = p.configHome = p.stateHome = p.cacheHome = p.dataHome = file;
        mkdir(file.c_str(), 0700);
        mkdir(p.configDir().c_str(), 0700);
        return p;
    }();
    return paths;
}

struct Cleanup
{
    // Made first, the paths are destroyed after this cleanup has used them.
    Cleanup() { (void)fuzzPaths(); }
    ~Cleanup()
    {
        unlink(fuzzPaths().configFile().c_str());
        rmdir(fuzzPaths().configDir().c_str());
        rmdir(fuzzFilePath("config-home").c_str());
    }
} cleanup;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const tmutil::Paths &paths = fuzzPaths();
    FILE *file = std::fopen(paths.configFile().c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    try {
        const tmutil::Config config = tmutil::Config::load(paths);
        for (const tmutil::Destination &destination : config.destinations)
            (void)config.find(destination.id);
        // Saving keeps every stored destination, the refused ones too, and reads back alike.
        const std::optional<tmutil::Config> again =
            tmutil::Config::fromBytes(config.toBytes(), paths.home);
        if (!again || again->destinations.size() != config.destinations.size() ||
            again->refused.size() != config.refused.size())
            std::abort();
    } catch (const tmutil::Failure &) {
    }
    return 0;
}
