/*
 * Opens a restic repository by running `cat config` and reading its ID, or makes one with `init`
 * and then reads the ID in the same way. The entry function builds an Opener, whose constructor
 * finds restic, installs the signal handlers and prepares the target. open() then chooses a path
 * from the folder's state or, for a server, from restic's error text. Output is gathered per run,
 * masked, and ends either as an ID or as a Failure with an exit code. The signal handler reaches
 * the current pipe through globals, so two Openers must not be alive at once.
 */
#include "RepositoryOpener.h"

#include "DestinationAccess.h"
#include "SshCommand.h"

#include "Failure.h"
#include "Fs.h"
#include "Json.h"
#include "Process.h"
#include "RepositoryFolder.h"
#include "ResticErrors.h"
#include "ResticRunner.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace tmutil {

namespace {

// Only `text` is lowered, so `needle` must be given in lower case or it can't match.
bool mentions(const std::string &text, const char *needle)
{
    std::string t = text;
    std::transform(t.begin(), t.end(), t.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return t.find(needle) != std::string::npos;
}

// Nothing here clears the flag: once a stop is asked for, later restic runs in this process end as
// stopped too.
volatile sig_atomic_t g_stopSignal = 0;
int g_wakeWrite = -1;

void onStopSignal(int)
{
    g_stopSignal = 1;
    char c = 0;
    // write() may be called from a signal handler. The pipe doesn't block, so a full one just
    // loses the byte, which does no harm as the reader is already due to wake.
    [[maybe_unused]] ssize_t n = ::write(g_wakeWrite, &c, 1);
}

// Wakes the restic run to interrupt it cleanly (restic then removes its lock): on a stop
// signal, or when restic keeps retrying an address that refuses it. The signal handlers are
// restored afterwards.
class Wake
{
public:
    Wake()
    {
        int p[2];
        // O_NONBLOCK lets drain() end on an empty pipe and keeps the handler from hanging;
        // O_CLOEXEC keeps both ends out of the programs started.
        if (::pipe2(p, O_CLOEXEC | O_NONBLOCK) != 0)
            throw Failure("Cannot make a pipe.");
        read_.reset(p[0]);
        write_.reset(p[1]);
        // Set before the handlers are installed, so that a signal arriving at once finds a
        // descriptor to write to.
        g_wakeWrite = write_.get();
        struct sigaction sa = {};
        sa.sa_handler = onStopSignal;
        sigemptyset(&sa.sa_mask);
        for (int i = 0; i < 3; ++i)
            ::sigaction(kSignals[i], &sa, &old_[i]);
    }
    ~Wake()
    {
        // The old handlers come back before the descriptor is cleared and the pipe closed;
        // otherwise a late signal would write to a descriptor that is gone.
        for (int i = 0; i < 3; ++i)
            ::sigaction(kSignals[i], &old_[i], nullptr);
        g_wakeWrite = -1;
    }
    int fd() const { return read_.get(); }
    void poke()
    {
        char c = 0;
        [[maybe_unused]] ssize_t n = ::write(write_.get(), &c, 1);
    }
    void drain()
    {
        char buf[64];
        while (::read(read_.get(), buf, sizeof buf) > 0) {
        }
    }
    static bool stopRequested() { return g_stopSignal != 0; }

private:
    // The loops and old_ count on exactly three entries, and old_[i] belongs to kSignals[i];
    // change them together.
    static constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};
    UniqueFd read_, write_;
    struct sigaction old_[3];
};

struct Run
{
    int code = 0;
    // `out` and `err` hold whole streams, one newline after each line; `lastError` is the single
    // line quoted to the user.
    std::string out, err, lastError;
};

class Opener
{
public:
    // The address is kept by reference and must outlive the Opener.
    Opener(const Paths &paths, const Address &address, const std::string &password, bool mayCreate)
        : address_(address), mayCreate_(mayCreate)
    {
        ResticTarget t;
        t.restic = proc::findInPath("restic");
        if (t.restic.empty())
            throw Failure("restic is not installed (Debian package: restic); nothing was changed.");
        t.repository = withPassword(address.repository, address.password);
        t.options = resticOptions(paths, address.repository);
        // An address with no options leaves the three ssh fields unset.
        if (!t.options.empty()) {
            t.sshLog = sshLogFile(paths);
            t.sshConfigFile = sshConfigFile(paths);
            t.sshConfig = sshConfigText(paths, address.repository);
        }
        t.cacheDir = paths.resticCacheDir();
        t.password = password;
        masks_ = secretMasks(address, t.repository);
        fs::ensureDir(t.cacheDir);
        // Built here because it needs the finished target. The callback captures `this`, so the
        // Opener must stay where it is; it empties the pipe first, or the old byte would keep the
        // descriptor readable.
        runner_.emplace(t, wake_.fd(), [this] {
            wake_.drain();
            return true;
        });
    }

    OpenedRepository open()
    {
        if (address_.isLocal()) {
            const std::string &repo = address_.repository;
            // A missing or empty folder goes straight to creation, without asking restic.
            if (!fs::exists(repo) || fs::isEmptyDirectory(repo))
                return create();
            // A creation killed midway leaves restic's empty layout: it is simply made again.
            if (!fs::exists(repo + "/config") && repofolder::isInterruptedInit(repo) &&
                mayCreate_ && repofolder::removeInterruptedInit(repo))
                return create();
            if (!fs::isDirectory(repo) || !fs::exists(repo + "/config"))
                throw Failure("The folder " + repo +
                                  " is not empty and holds no restic repository. Choose a new "
                                  "or empty folder, or an existing repository.",
                              ExitNotARepository);
        }
        Run r = restic({"cat", "config", "--json"}, true);
        if (r.code == 0)
            return {idFrom(r), false};
        // A local folder has been seen to hold a config by now, so only a server can still turn
        // out to have no repository. Other errors must not lead to an `init`.
        if (!address_.isLocal() && classifyResticError(r.err) == ResticProblem::NoRepository &&
            !mentions(r.err, "permission denied"))
            return create();
        fail(r);
    }

private:
    const Address &address_;
    bool mayCreate_;
    // Declared before runner_, so it is made first and destroyed last: the runner's descriptor
    // stays open as long as the runner exists.
    Wake wake_;
    std::optional<ResticRunner> runner_;
    SecretMasks masks_;

    std::string shown() const { return address_.isLocal() ? address_.repository : address_.url; }

    Run restic(const std::vector<std::string> &args, bool interruptible)
    {
        Run r;
        r.code = runner_->run(
            args, [&](const std::string &l) { r.out += l + "\n"; },
            [&](const std::string &l) {
                r.err += l + "\n";
                // restic's own verdict, not the lines it adds below it (the address, a hint).
                if (l.rfind("Fatal: ", 0) == 0)
                    r.lastError = l.substr(7);
                else if (r.lastError.empty() && !l.empty())
                    r.lastError = l;
                // restic retries a refused connection for minutes; one refusal is answer
                // enough here.
                if (l.find("retrying after") != std::string::npos &&
                    classifyResticError(l) == ResticProblem::Unreachable)
                    wake_.poke();
            },
            interruptible);
        // restic may repeat the address it was given: show it masked.
        for (std::string *s : {&r.err, &r.lastError})
            *s = masked(*s, masks_);
        // Tested before the caller sees the exit code, so an interrupted run is reported as
        // stopped and not as a restic failure.
        if (Wake::stopRequested())
            throw Failure("Stopped; nothing was changed.", ExitStopped);
        return r;
    }

    OpenedRepository create()
    {
        if (!mayCreate_)
            throw Failure("There is no restic repository at " + shown() +
                              " yet; nothing was changed.",
                          ExitNoRepositoryYet);
        // Not interruptible, so that a stop signal doesn't cut a creation short.
        Run r = restic({"init"}, false);
        if (r.code != 0)
            fail(r);
        // The ID comes from a second command, which also shows that the new repository opens with
        // this password.
        Run c = restic({"cat", "config", "--json"}, true);
        if (c.code != 0)
            fail(c);
        return {idFrom(c), true};
    }

    std::string idFrom(const Run &r)
    {
        // Output that doesn't parse and a missing "id" both end as an empty ID, and so in the same
        // Failure.
        auto doc = json::parse(r.out);
        std::string id = doc ? json::string(*doc, "id") : std::string();
        if (id.empty())
            throw Failure("restic's description of the repository at " + shown() +
                          " could not be read; nothing was changed.");
        return id;
    }

    [[noreturn]] void fail(const Run &r)
    {
        const std::string said = r.lastError.empty() ? "" : " restic said: " + r.lastError;
        // Where ssh failed, restic only says that its session ended; ssh tells why.
        const std::string ssh = sshSaid(r.err);
        const std::string sshOrRestic = ssh.empty() ? said : " ssh said: " + ssh;
        // Looked for before the classification, so refusal wording wins over other causes: a text
        // with both "permission denied" and "host key verification failed" exits with
        // ExitPermissionDenied.
        if (mentions(r.err, "permission denied") || mentions(r.err, "read-only file system") ||
            mentions(r.err, "operation not permitted"))
            throw Failure("Permission denied at " + shown() + "; nothing was changed." +
                              sshOrRestic,
                          ExitPermissionDenied);
        switch (classifyResticError(r.err)) {
        case ResticProblem::WrongPassword:
            throw Failure("The password does not open the repository at " + shown() +
                              "; nothing was changed.",
                          ExitWrongPassword);
        case ResticProblem::Unreachable:
            throw Failure(shown() + " is not reachable; nothing was changed." + sshOrRestic,
                          ExitUnreachable);
        case ResticProblem::Unauthorized:
            throw Failure("The server at " + shown() +
                              " refused the user name or password in the address; nothing was "
                              "changed.",
                          ExitPermissionDenied);
        case ResticProblem::HostKeyChanged:
        case ResticProblem::HostKeyUnknown:
            // restic's words are passed as empty, so the message quotes ssh or nobody.
            throw Failure(explainResticError(classifyResticError(r.err), shown(), "", ssh) +
                              " Nothing was changed.",
                          ExitUnreachable);
        case ResticProblem::NoRepository:
            throw Failure("There is no restic repository at " + shown() + "; nothing was changed." +
                              said,
                          ExitNotARepository);
        // A full disk, a lock and unrecognised text arrive here and carry no exit code of their
        // own.
        default:
            throw Failure("restic could not open " + shown() + "; nothing was changed." + said);
        }
    }
};

} // namespace

OpenedRepository openOrCreateRepository(const Paths &paths, const Address &address,
                                        const std::string &password, bool mayCreate)
{
    // Lives for this call only; its destruction, on return or on a throw, puts the caller's signal
    // handlers back.
    Opener opener(paths, address, password, mayCreate);
    return opener.open();
}

} // namespace tmutil
