/*
 * Takes the home folder and the four XDG base folders from the environment; home is settled first
 * because the defaults are built by appending to it.
 */
#include "Paths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace tmutil {

namespace {

std::string absoluteEnv(const char *name)
{
    const char *v = std::getenv(name);
    if (v && v[0] == '/')
        return v;
    return {};
}

std::string homeFolder()
{
    std::string home = absoluteEnv("HOME");
    if (!home.empty())
        return home;
    // A user without a passwd entry gives null here, so the root folder is the last resort.
    if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return "/";
}

std::string withoutTrailingSlash(std::string p)
{
    // "/home/u//" becomes "/home/u"; the size check keeps a lone "/" from turning into an empty
    // path.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

std::string xdg(const char *name, const std::string &home, const char *fallback)
{
    std::string v = absoluteEnv(name);
    return withoutTrailingSlash(v.empty() ? home + fallback : v);
}

} // namespace

Paths Paths::fromEnvironment()
{
    Paths p;
    p.home = withoutTrailingSlash(homeFolder());
    p.configHome = xdg("XDG_CONFIG_HOME", p.home, "/.config");
    p.stateHome = xdg("XDG_STATE_HOME", p.home, "/.local/state");
    p.cacheHome = xdg("XDG_CACHE_HOME", p.home, "/.cache");
    p.dataHome = xdg("XDG_DATA_HOME", p.home, "/.local/share");
    return p;
}

} // namespace tmutil
