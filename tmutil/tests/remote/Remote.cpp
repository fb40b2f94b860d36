/*
 * Searches processes and texts for traces of a secret, and gives each simulated machine a home to
 * run tmutil in. Command lines and environments gathered by processesMentioning() can be passed to
 * leakedForm(), which tries the forms that formsOf() builds. A Home prepares its folders and
 * environment once, in the constructor; tmutil() hands that environment to each child, so homes
 * can run side by side without changing the test's own variables.
 */
#include "Remote.h"

#include "Fs.h"
#include "Process.h"

#include <chrono>
#include <dirent.h>

extern char **environ;

namespace tmutil::test {

namespace {

std::string blanked(std::string s)
{
    for (char &c : s)
        if (c == '\0')
            c = ' ';
    return s;
}

} // namespace

std::vector<ProcessView> processesMentioning(const std::string &text)
{
    std::vector<ProcessView> found;
    DIR *d = ::opendir("/proc");
    if (!d)
        return found;
    while (dirent *e = ::readdir(d)) {
        // atoi gives 0 for names such as "self" or "meminfo", so that only the numbered process
        // folders pass.
        const int pid = std::atoi(e->d_name);
        if (pid <= 0)
            continue;
        const std::string base = std::string("/proc/") + e->d_name;
        // A process that ended since the listing reads as empty, which matches no non-empty text.
        std::string cmdline = blanked(fs::readFile(base + "/cmdline", 1 << 16).value_or(""));
        if (cmdline.find(text) == std::string::npos)
            continue;
        // An environment that cannot be read is left empty, and the process is still listed.
        found.push_back(
            {pid, cmdline, blanked(fs::readFile(base + "/environ", 1 << 20).value_or(""))});
    }
    ::closedir(d);
    return found;
}

std::vector<std::string> formsOf(const std::string &secret)
{
    std::vector<std::string> forms = {secret, percentEncoded(secret)};
    // The form restic is given keeps ':' and the sub-delimiters as they are.
    std::string light;
    // "a:b@c" becomes "a:b%40c" here, while percentEncoded() on the whole gives "a%3Ab%40c".
    for (char c : secret) {
        const std::string one(1, c);
        light +=
            std::string(":!$&'()*+,;=").find(c) != std::string::npos ? one : percentEncoded(one);
    }
    forms.push_back(light);
    std::string piece;
    // The added '@' closes the last piece. "s3rver pw" gives "s3rver" and drops "pw": pieces under
    // four characters would match by chance.
    for (char c : secret + "@") {
        if (std::string("@:/#% ?").find(c) != std::string::npos) {
            if (piece.size() >= 4)
                forms.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    return forms;
}

std::string leakedForm(const std::string &text, const std::string &secret)
{
    for (const auto &f : formsOf(secret))
        if (text.find(f) != std::string::npos)
            return f;
    return {};
}

Home::Home(const std::string &r, const std::string &host)
    : root(r), home(r + "/home"), hostName(host)
{
    fs::ensureDir(home + "/Documents");
    fs::ensureDir(root + "/run");
    fs::writeAtomic(home + "/Documents/notes-" + host + ".txt", "notes of " + host + "\n", 0644);
    for (char **e = ::environ; e && *e; ++e) {
        std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // These would lead to the real home, session bus or restic settings. HOME and the XDG
        // folders are set anew below; the others stay unset.
        if (name == "HOME" || name.rfind("XDG_", 0) == 0 || name == "DBUS_SESSION_BUS_ADDRESS" ||
            name.rfind("RESTIC_", 0) == 0)
            continue;
        environment_.push_back(entry);
    }
    for (const std::string &e :
         {"HOME=" + home, "XDG_CONFIG_HOME=" + root + "/config",
          "XDG_STATE_HOME=" + root + "/state", "XDG_CACHE_HOME=" + root + "/cache",
          "XDG_DATA_HOME=" + home + "/.local/share", "XDG_RUNTIME_DIR=" + root + "/run"})
        environment_.push_back(e);
}

Sandbox::Result Home::tmutil(const std::vector<std::string> &args, const std::string &input,
                             int timeoutMs) const
{
    std::vector<std::string> argv = {TMUTIL_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    auto start = std::chrono::steady_clock::now();
    proc::Result r = proc::run(argv, input, timeoutMs, environment_);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {r.timedOut ? -2 : r.exitCode, r.out, r.err, s};
}

} // namespace tmutil::test
