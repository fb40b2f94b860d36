/*
 * Builds a throwaway home and points the test process's own environment at it, so that each tmutil
 * or restic started from here inherits it. Commands go through proc::run and come back as a Result
 * with output and timing. Waiting is built in layers: status runs and parses one query, waitFor
 * repeats it, and the phase and idle waits supply its condition. The destructor first gets rid of
 * running processes, then the folder, then restores the environment. That environment belongs to
 * the whole process, so sandboxes that overlap must be destroyed in reverse order of creation.
 */
#include "Sandbox.h"

#include "../support/Wait.h"
#include "Address.h"
#include "Config.h"
#include "Fs.h"
#include "Json.h"
#include "Lock.h"
#include "Process.h"
#include "Secrets.h"
#include "StateFile.h"
#include "Uuid.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <ftw.h>
#include <random>
#include <unistd.h>

namespace tmutil::test {

namespace {

// Callback for nftw, which stops at the first nonzero return, so one entry that can't be removed
// ends the walk. remove takes files and empty folders alike.
int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    return ::remove(path);
}

double secondsSince(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// True while another process names `folder` on its command line or in its environment (a
// restic of the sandbox's, which has HOME and its repositories there).
bool anotherProcessUses(const std::string &folder)
{
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return false;
    const std::string self = std::to_string(::getpid());
    bool found = false;
    while (dirent *e = ::readdir(proc)) {
        // Process folders are named by their number; other entries of /proc and this process
        // itself are skipped.
        if (e->d_name[0] < '1' || e->d_name[0] > '9' || e->d_name == self)
            continue;
        // Both files separate their strings with nulls, which find passes over. One that can't be
        // read, perhaps because the process just ended, counts as no match.
        const std::string dir = std::string("/proc/") + e->d_name;
        for (const char *what : {"/cmdline", "/environ"})
            if (fs::readFile(dir + what, 1 << 20).value_or("").find(folder) != std::string::npos)
                found = true;
        if (found)
            break;
    }
    ::closedir(proc);
    return found;
}

} // namespace

void Sandbox::setEnv(const char *name, const std::string &value)
{
    const char *old = std::getenv(name);
    // The marker tells a variable that was not set from one set to nothing. The old value is
    // copied before setenv, which may invalidate the pointer from getenv.
    savedEnv_.emplace_back(name, old ? std::string(old) : std::string("\x01unset"));
    ::setenv(name, value.c_str(), 1);
}

void Sandbox::unsetEnv(const char *name)
{
    const char *old = std::getenv(name);
    savedEnv_.emplace_back(name, old ? std::string(old) : std::string("\x01unset"));
    ::unsetenv(name);
}

Sandbox::Sandbox()
{
    // Checked before anything is created or changed: a constructor that throws gets no destructor
    // call to clean up after it.
    if (proc::findInPath("restic").empty())
        throw std::runtime_error("restic is not installed (Debian package restic; see "
                                 "scripts/setup.sh)");
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tmutil-test-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable buffer that ends in a
    // null.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp failed");
    root = buf.data();
    home = root + "/home";
    configDir = root + "/config";
    stateDir = root + "/state";
    // Only the parent folder is created below; the repository itself is left to setdestination or
    // restic init.
    repo = root + "/repos/main";
    fs::ensureDir(home);
    fs::ensureDir(root + "/repos");
    fs::ensureDir(root + "/run");
    setEnv("HOME", home);
    setEnv("XDG_CONFIG_HOME", configDir);
    setEnv("XDG_STATE_HOME", stateDir);
    setEnv("XDG_CACHE_HOME", root + "/cache");
    setEnv("XDG_DATA_HOME", home + "/.local/share");
    setEnv("XDG_RUNTIME_DIR", root + "/run");
    unsetEnv("DBUS_SESSION_BUS_ADDRESS");
    // Set in the developer's shell, these could lead restic to another repository or password than
    // the test's.
    for (const char *v : {"RESTIC_PASSWORD", "RESTIC_PASSWORD_FILE", "RESTIC_PASSWORD_COMMAND",
                          "RESTIC_REPOSITORY", "RESTIC_REPOSITORY_FILE"})
        unsetEnv(v);

    writeFile("Documents/letter.txt", "Dear restic,\n");
    writeFile("Documents/notes/todo.txt", "- test the stand-in\n");
    writeFile(".cache/thumbnails/x.png", "cache, not backed up\n");
    writeFile(".local/share/Trash/files/old.txt", "trash, not backed up\n");
}

Sandbox::~Sandbox()
{
    // Kill a worker a failed test left behind, and wait until its lock is free.
    const std::string lockFile = stateDir + "/brindlewick-tmutil/worker.lock";
    if (lock::isHeld(lockFile)) {
        // A pid of 0 means that no status could be read. It must not reach kill, where 0 stands
        // for the caller's whole process group.
        int64_t pid = workerPid();
        if (pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        waitUntil([&] { return !lock::isHeld(lockFile); }, std::chrono::seconds(30));
    }
    // Its restic gets SIGINT when it dies: the folders go once it has let go of them.
    waitUntil([&] { return !anotherProcessUses(root); }, std::chrono::seconds(30));
    ::nftw(root.c_str(), removeEntry, 64, FTW_DEPTH | FTW_PHYS);
    // Newest first, so a variable that was changed twice ends with the value it had before the
    // first change.
    for (auto it = savedEnv_.rbegin(); it != savedEnv_.rend(); ++it) {
        if (it->second == "\x01unset")
            ::unsetenv(it->first.c_str());
        else
            ::setenv(it->first.c_str(), it->second.c_str(), 1);
    }
}

Sandbox::Result Sandbox::tmutil(const std::vector<std::string> &args, const std::string &input,
                                int timeoutMs) const
{
    std::vector<std::string> argv = {TMUTIL_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    auto start = std::chrono::steady_clock::now();
    proc::Result r = proc::run(argv, input, timeoutMs);
    // A time-out gives -2, apart from a program's own exit codes and from the -1 of an unfilled
    // Result.
    return {r.timedOut ? -2 : r.exitCode, r.out, r.err, secondsSince(start)};
}

Sandbox::Result Sandbox::restic(const std::string &repository, const std::vector<std::string> &args,
                                const std::string &password) const
{
    std::string pwFile = root + "/restic-password";
    // Written anew on each call, so a call with a wrong password on purpose doesn't affect the
    // next one.
    fs::writeAtomic(pwFile, password + "\n", 0600);
    std::vector<std::string> argv = {proc::findInPath("restic"), "--repo", repository,
                                     "--password-file",          pwFile,   "--cache-dir",
                                     root + "/restic-cache"};
    argv.insert(argv.end(), args.begin(), args.end());
    auto start = std::chrono::steady_clock::now();
    proc::Result r = proc::run(argv, "", 120000);
    return {r.timedOut ? -2 : r.exitCode, r.out, r.err, secondsSince(start)};
}

void Sandbox::writeFile(const std::string &rel, const std::string &content) const
{
    std::string path = home + "/" + rel;
    fs::ensureDir(fs::parent(path));
    fs::writeAtomic(path, content, 0644, false);
}

void Sandbox::writeRandomFile(const std::string &rel, size_t bytes) const
{
    // Random data hardly compresses and doesn't repeat, so a backup really has to copy about this
    // many bytes.
    std::mt19937_64 rng(std::random_device{}());
    std::string data(bytes, '\0');
    // Fills whole groups of 8 bytes; up to 7 at the end stay zero. A size of 20 gets 16 random
    // bytes and 4 zeros.
    for (size_t i = 0; i + 8 <= bytes; i += 8) {
        uint64_t v = rng();
        std::copy(reinterpret_cast<char *>(&v), reinterpret_cast<char *>(&v) + 8, &data[i]);
    }
    writeFile(rel, data);
}

void Sandbox::setDestination(const std::string &address, const std::string &password)
{
    Result r = tmutil({"setdestination", "-p", address}, password + "\n");
    if (r.code != 0)
        throw std::runtime_error("setdestination failed: " + r.err);
}

void Sandbox::storeDestination(const std::string &address, const std::string &password, bool append)
{
    Paths paths = Paths::fromEnvironment();
    Destination d;
    d.id = newUuid();
    d.address = parseAddress(address, paths.home);
    // The password is stored under the new id first, because the entry must record which store
    // took it.
    d.passwordStore = secrets::store(paths, d.id, "test", password).store;
    ConfigEdit edit(paths);
    if (!append)
        edit.config().destinations.clear();
    edit.config().destinations.push_back(d);
    edit.commit();
}

bool Sandbox::startSlowBackup()
{
    writeRandomFile("Pictures/big.raw", 4 << 20);
    setDestination(repo);
    // The limit comes before the start so that it slows this run. Without --block, startbackup
    // returns while the worker goes on, and the wait then sees it copying.
    return tmutil({"setuploadlimit", "200"}).code == 0 && tmutil({"startbackup"}).code == 0 &&
           waitForPhase("Copying", std::chrono::seconds(30));
}

pl::Ptr Sandbox::status() const
{
    Result r = tmutil({"status", "-X"});
    if (r.code != 0)
        return nullptr;
    return pl::parse(r.out);
}

std::string Sandbox::phaseOf(plist_t doc)
{
    return pl::getString(doc, "BackupPhase");
}
int64_t Sandbox::runningOf(plist_t doc)
{
    // A missing key gives -1, so it is taken for neither running (1) nor idle (0).
    return pl::getInt(doc, "Running", -1);
}
int64_t Sandbox::stoppingOf(plist_t doc)
{
    return pl::getInt(doc, "Stopping", -1);
}

bool Sandbox::waitFor(const std::function<bool(plist_t)> &done, std::chrono::seconds deadline,
                      std::vector<std::string> *phases) const
{
    return waitUntil(
        [&] {
            // Each poll starts a new tmutil process. A status that fails or doesn't parse counts
            // as not yet, not as an error.
            pl::Ptr doc = status();
            if (!doc)
                return false;
            std::string phase = phaseOf(doc.get());
            // Compares with the last phase only: A, A, B, A is recorded as A, B, A. A phase
            // shorter than the gap between polls can be missed.
            if (phases && !phase.empty() && (phases->empty() || phases->back() != phase))
                phases->push_back(phase);
            return done(doc.get());
        },
        deadline);
}

bool Sandbox::waitForPhase(const std::string &phase, std::chrono::seconds deadline) const
{
    // Running must be 1 as well, so a phase named in the status while no backup runs doesn't
    // count.
    return waitFor([&](plist_t d) { return runningOf(d) == 1 && phaseOf(d) == phase; }, deadline);
}

bool Sandbox::waitUntilIdle(std::chrono::seconds deadline) const
{
    return waitFor([](plist_t d) { return runningOf(d) == 0; }, deadline);
}

std::string Sandbox::readFile(const std::string &path) const
{
    // A file that can't be read gives an empty string, the same as an empty file.
    return fs::readFile(path, 64 << 20).value_or("");
}

std::string Sandbox::log() const
{
    return readFile(stateDir + "/brindlewick-tmutil/backup.log");
}

int64_t Sandbox::workerPid() const
{
    auto s = LiveState::read(stateDir + "/brindlewick-tmutil/status.plist");
    return s ? s->workerPid : 0;
}

std::vector<std::string> Sandbox::snapshotTimes(const std::string &repository,
                                                const std::string &tag) const
{
    // Without a lock the listing neither waits for a running backup's lock nor leaves one of its
    // own.
    std::vector<std::string> args = {"snapshots", "--json", "--no-lock"};
    if (!tag.empty()) {
        args.push_back("--tag");
        args.push_back(tag);
    }
    Result r = restic(repository, args);
    std::vector<std::string> times;
    auto doc = json::parse(r.out);
    // When restic fails or prints no array, the result is empty, so callers should check the size
    // before they index.
    if (doc && doc->is_array())
        for (const auto &s : *doc)
            times.push_back(json::string(s, "time").substr(0, 19));
    std::sort(times.begin(), times.end());
    return times;
}

} // namespace tmutil::test
