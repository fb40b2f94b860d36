#pragma once

#include <string>

namespace tmutil {

// Where the stand-in keeps its files, after the XDG base directory rules:
//   config  $XDG_CONFIG_HOME/brindlewick-tmutil  (default ~/.config/...)   destinations, exclusions
//   state   $XDG_STATE_HOME/brindlewick-tmutil   (default ~/.local/state/...) status, history,
//   lock, log cache   $XDG_CACHE_HOME/brindlewick-tmutil   (default ~/.cache/...)     restic's
//   cache
// A relative XDG value is ignored, as the rules say.
struct Paths
{
    std::string home;
    std::string configHome;
    std::string stateHome;
    std::string cacheHome;
    std::string dataHome;

    static Paths fromEnvironment();

    std::string configDir() const { return configHome + "/brindlewick-tmutil"; }
    std::string stateDir() const { return stateHome + "/brindlewick-tmutil"; }
    std::string cacheDir() const { return cacheHome + "/brindlewick-tmutil"; }

    std::string configFile() const { return configDir() + "/config.plist"; }
    std::string configLockFile() const { return configDir() + "/config.lock"; }
    std::string passwordsDir() const { return configDir() + "/passwords"; }
    std::string statusFile() const { return stateDir() + "/status.plist"; }
    std::string historyFile() const { return stateDir() + "/history.plist"; }
    std::string lockFile() const { return stateDir() + "/worker.lock"; }
    std::string logFile() const { return stateDir() + "/backup.log"; }
    std::string usageFile() const { return stateDir() + "/usage.plist"; }
    std::string resticCacheDir() const { return cacheDir() + "/restic"; }
};

} // namespace tmutil
