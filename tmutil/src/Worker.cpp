#include "Worker.h"

#include "BackupPlan.h"
#include "Config.h"
#include "Failure.h"
#include "Json.h"
#include "Lock.h"
#include "Log.h"
#include "Process.h"
#include "ResticErrors.h"
#include "ResticProgress.h"
#include "ResticRunner.h"
#include "Secrets.h"
#include "StateFile.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/signalfd.h>
#include <unistd.h>

namespace tmutil {

namespace {

constexpr size_t kMaxLoggedErrors = 50;

std::string humanBytes(double b)
{
    const char *units[] = {"B", "kB", "MB", "GB", "TB"};
    int u = 0;
    while (b >= 1000 && u < 4) {
        b /= 1000;
        ++u;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, u ? "%.1f %s" : "%.0f %s", b, units[u]);
    return buf;
}

class Worker
{
public:
    Worker(const Paths &paths, std::string destinationId)
        : paths_(paths), wantedId_(std::move(destinationId)), log_(paths.logFile())
    {
    }

    int run();

private:
    const Paths &paths_;
    std::string wantedId_;
    Log log_;
    LiveState state_;
    History history_;
    Destination dest_;
    Config config_;
    std::optional<ResticRunner> restic_;
    UniqueFd signals_;
    bool stopRequested_ = false;
    std::chrono::steady_clock::time_point lastWrite_{};
    std::string lastResticError_;
    std::string stderrTail_;
    size_t loggedErrors_ = 0;
    bool sawSummary_ = false;
    std::string snapshotId_;

    void setupSignals();
    bool drainSignals();
    void writeState(bool force);
    void setPhase(const std::string &phase);
    const Destination &chooseDestination(const Config &config);
    void prepareLocalRepository();
    void initRepository();
    int backup();
    void thin();
    void onBackupLine(const std::string &line);
    void onStderrLine(const std::string &line);
    int finish(const std::string &result, const std::string &message, int code);
};

void Worker::setupSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
    signals_.reset(::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK));
    ::signal(SIGPIPE, SIG_IGN);
}

// Reads pending stop signals; true when one arrived now.
bool Worker::drainSignals()
{
    bool got = false;
    signalfd_siginfo info;
    while (signals_.valid() && ::read(signals_.get(), &info, sizeof info) == sizeof info)
        got = true;
    if (got && !stopRequested_) {
        stopRequested_ = true;
        state_.stopping = true;
        state_.dateOfStateChange = std::time(nullptr);
        writeState(true);
        log_.line("Stop requested; asking restic to stop cleanly.");
    }
    return got;
}

void Worker::writeState(bool force)
{
    auto now = std::chrono::steady_clock::now();
    if (!force && now - lastWrite_ < std::chrono::milliseconds(250))
        return;
    lastWrite_ = now;
    try {
        state_.write(paths_.statusFile());
    } catch (const Failure &f) {
        log_.line(std::string("Cannot write the state file: ") + f.what());
    }
}

void Worker::setPhase(const std::string &phase)
{
    if (state_.phase == phase)
        return;
    state_.phase = phase;
    state_.dateOfStateChange = std::time(nullptr);
    writeState(true);
    log_.line("Phase: " + phase);
}

const Destination &Worker::chooseDestination(const Config &config)
{
    if (config.destinations.empty())
        throw Failure("No backup destination is configured. Set one with: tmutil setdestination "
                      "-p PATH-OR-ADDRESS");
    if (!wantedId_.empty()) {
        if (const Destination *d = config.find(wantedId_))
            return *d;
        throw Failure("No destination with ID " + wantedId_ + " is configured.");
    }
    // Rotate through the destinations, as Time Machine does.
    const auto &list = config.destinations;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id == history_.lastAttemptDestinationId)
            return list[(i + 1) % list.size()];
    return list.front();
}

void Worker::prepareLocalRepository()
{
    const std::string &repo = dest_.address.repository;
    if (fs::exists(repo + "/config"))
        return;
    if (history_.wasInitialized(dest_.id))
        throw Failure("The repository at " + repo +
                      " is missing (is its disk mounted?). Nothing was created there, so that a "
                      "backup never lands beside an unmounted disk.");
    if (!fs::isDirectory(fs::parent(repo)))
        throw Failure("The destination " + repo + " is not reachable: the folder " +
                      fs::parent(repo) + " does not exist (is the disk mounted?).");
    if (fs::exists(repo) && !fs::isEmptyDirectory(repo))
        throw Failure("The folder " + repo +
                      " is not empty and holds no restic repository. Choose a new or empty "
                      "folder, or an existing restic repository.");
    initRepository();
}

void Worker::initRepository()
{
    log_.line("Creating a new restic repository at " + dest_.address.repository);
    stderrTail_.clear();
    int rc = restic_->run(
        {"init"}, [this](const std::string &l) { log_.line("restic: " + l); },
        [this](const std::string &l) { onStderrLine(l); }, false);
    if (rc != 0) {
        ResticProblem p = classifyResticError(stderrTail_);
        throw Failure(explainResticError(p, dest_.address.name, lastResticError_));
    }
    history_.initializedIds.push_back(dest_.id);
}

void Worker::onStderrLine(const std::string &line)
{
    if (line.empty())
        return;
    log_.line("restic: " + line);
    lastResticError_ = line;
    stderrTail_ += line + "\n";
    if (stderrTail_.size() > 16384)
        stderrTail_.erase(0, stderrTail_.size() - 16384);
}

void Worker::onBackupLine(const std::string &line)
{
    auto msg = json::parse(line);
    if (!msg || !msg->isObject()) {
        if (!line.empty())
            log_.line("restic: " + line);
        return;
    }
    std::string type = msg->string("message_type");
    if (type == "status") {
        if (sawSummary_)
            return;
        ResticProgress r = progressFromStatus(*msg);
        state_.progress = r.progress;
        state_.percent = r.percent;
        if (state_.phase != "Copying")
            setPhase("Copying");
        else
            writeState(false);
    } else if (type == "summary") {
        sawSummary_ = true;
        snapshotId_ = msg->string("snapshot_id");
        ResticProgress r = progressFromSummary(*msg);
        state_.progress = r.progress;
        state_.percent = r.percent;
        const Progress &p = state_.progress;
        log_.line("Snapshot " + snapshotId_ + " saved: " + std::to_string(p.totalFiles) +
                  " files (" + std::to_string(msg->integer("files_new")) + " new, " +
                  std::to_string(msg->integer("files_changed")) + " changed), " +
                  humanBytes(static_cast<double>(p.totalBytes)) + " processed, " +
                  humanBytes(msg->number("data_added")) + " added.");
        setPhase("Finishing");
    } else if (type == "error") {
        if (loggedErrors_++ < kMaxLoggedErrors) {
            std::string what;
            if (const json::Value *e = msg->get("error"))
                what = e->string("message");
            log_.line("restic could not back up " + msg->string("item") + " (" +
                      msg->string("during") + "): " + what);
        }
    }
}

int Worker::backup()
{
    stderrTail_.clear();
    lastResticError_.clear();
    return restic_->run(
        backupArguments(paths_, dest_, config_, hostName()),
        [this](const std::string &l) { onBackupLine(l); },
        [this](const std::string &l) { onStderrLine(l); });
}

void Worker::thin()
{
    setPhase("ThinningPostBackup");
    stderrTail_.clear();
    int rc = restic_->run(
        thinningArguments(hostName()),
        [this](const std::string &l) {
            if (!l.empty())
                log_.line("restic: " + l);
        },
        [this](const std::string &l) { onStderrLine(l); });
    if (rc == 0)
        log_.line("Thinning done.");
    else if (stopRequested_)
        log_.line("Thinning was stopped; it runs again after the next backup.");
    else
        log_.line("Thinning failed; it runs again after the next backup. " +
                  explainResticError(classifyResticError(stderrTail_), dest_.address.name,
                                     lastResticError_));
}

int Worker::finish(const std::string &result, const std::string &message, int code)
{
    const int64_t now = std::time(nullptr);
    history_.lastResult = result;
    // The message is shown by the app; a network address must reach it masked, as in the log.
    history_.lastMessage = message;
    if (!dest_.address.isLocal() && !dest_.address.repository.empty())
        for (size_t at = history_.lastMessage.find(dest_.address.repository);
             at != std::string::npos; at = history_.lastMessage.find(dest_.address.repository,
                                                                     at + dest_.address.url.size()))
            history_.lastMessage.replace(at, dest_.address.repository.size(), dest_.address.url);
    history_.lastEnd = now;
    history_.unreadableFiles = result == "Incomplete" ? int64_t(loggedErrors_) : 0;
    if (!dest_.id.empty())
        history_.lastAttemptDestinationId = dest_.id;
    if (result == "Completed" || result == "Incomplete") {
        history_.lastDestinationId = dest_.id;
        history_.lastSnapshotId = snapshotId_;
        history_.lastSuccess = now;
    }
    try {
        history_.write(paths_.historyFile());
    } catch (const Failure &f) {
        log_.line(std::string("Cannot write the history file: ") + f.what());
    }
    log_.line("Backup " + result + ": " + message);
    LiveState ended;
    ended.dateOfStateChange = now;
    try {
        ended.write(paths_.statusFile(), true);
    } catch (const Failure &f) {
        log_.line(std::string("Cannot write the state file: ") + f.what());
    }
    return code;
}

int Worker::run()
{
    setupSignals();
    state_ = LiveState::read(paths_.statusFile()).value_or(LiveState{});
    state_.running = true;
    state_.stopping = false;
    state_.workerPid = ::getpid();
    state_.phase.clear();
    if (state_.started == 0)
        state_.started = std::time(nullptr);
    history_ = History::read(paths_.historyFile());
    setPhase("MountingBackupVol");

    try {
        config_ = Config::load(paths_);
        dest_ = chooseDestination(config_);
        if (!dest_.address.isLocal())
            log_.mask(dest_.address.repository, dest_.address.url);
        state_.destinationId = dest_.id;
        writeState(true);
        log_.line("Backup of " + paths_.home + " to \"" + dest_.address.name + "\" (" + dest_.id +
                  ") started by worker pid " + std::to_string(::getpid()) + ".");

        ResticTarget target;
        target.restic = proc::findInPath("restic");
        if (target.restic.empty())
            throw Failure("restic is not installed (Debian package: restic).");
        target.repository = dest_.address.repository;
        target.cacheDir = paths_.resticCacheDir();
        target.uploadLimitKiB = config_.uploadLimitKiB;
        target.password = secrets::load(paths_, dest_);
        fs::ensureDir(target.cacheDir);
        restic_.emplace(target, signals_.get(), [this] { return drainSignals(); });

        if (dest_.address.isLocal())
            prepareLocalRepository();
        drainSignals();
        if (stopRequested_)
            return finish("Stopped", "The backup was stopped before it began copying.",
                          ExitStopped);

        setPhase("Starting");
        int rc = backup();
        ResticProblem problem = classifyResticError(stderrTail_);
        if (rc != 0 && !stopRequested_ && !dest_.address.isLocal() &&
            problem == ResticProblem::NoRepository && !history_.wasInitialized(dest_.id)) {
            setPhase("MountingBackupVol");
            initRepository();
            setPhase("Starting");
            rc = backup();
            problem = classifyResticError(stderrTail_);
        }
        if (!sawSummary_) {
            if (stopRequested_)
                return finish("Stopped", "The backup was stopped; no snapshot was made.",
                              ExitStopped);
            throw Failure(
                explainResticError(problem == ResticProblem::None ? ResticProblem::Other : problem,
                                   dest_.address.name, lastResticError_));
        }
        if (!history_.wasInitialized(dest_.id))
            history_.initializedIds.push_back(dest_.id);
        const bool incomplete = rc == 3;
        drainSignals();
        if (!stopRequested_)
            thin();
        std::string what = "snapshot " + snapshotId_ + " of " + paths_.home + " saved to \"" +
                           dest_.address.name + "\".";
        if (incomplete)
            return finish("Incomplete",
                          what + " " + std::to_string(loggedErrors_) +
                              (loggedErrors_ == 1 ? " file" : " files") +
                              " could not be read (listed in the backup log).",
                          ExitIncomplete);
        return finish("Completed", what, ExitOk);
    } catch (const Failure &f) {
        return finish("Failed", f.what(), ExitFailed);
    } catch (const std::exception &e) {
        return finish("Failed", std::string("Internal error: ") + e.what(), ExitFailed);
    }
}

} // namespace

int runWorker(const Paths &paths, const std::string &destinationId)
{
    // Descriptor 3 is the worker lock file, locked by this very open file (a lock that some
    // other process holds makes the lock call fail); restic must not inherit it.
    if (!lock::holds(3, paths.lockFile()) || ::fcntl(3, F_SETFD, FD_CLOEXEC) != 0) {
        std::fputs("tmutil: the backup worker is started by `tmutil startbackup`.\n", stderr);
        return ExitUsage;
    }
    // The repository and its password come from the stand-in only.
    for (const char *v :
         {"RESTIC_PASSWORD", "RESTIC_PASSWORD_FILE", "RESTIC_PASSWORD_COMMAND", "RESTIC_REPOSITORY",
          "RESTIC_REPOSITORY_FILE", "RESTIC_CACHE_DIR", "RESTIC_KEY_HINT"})
        ::unsetenv(v);
    Worker w(paths, destinationId);
    return w.run();
}

} // namespace tmutil
