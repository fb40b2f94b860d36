#include "Worker.h"

#include "BackupPlan.h"
#include "Config.h"
#include "DestinationAccess.h"
#include "Failure.h"
#include "Lock.h"
#include "Log.h"
#include "Process.h"
#include "RepositoryFolder.h"
#include "ResticErrors.h"
#include "ResticProgress.h"
#include "ResticQueries.h"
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
#include <poll.h>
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
    // The local repository as it was found before copying: a disk that goes away meanwhile
    // leaves other files (or none) at these paths.
    std::optional<repofolder::FileIdentity> folderBefore_;
    std::optional<repofolder::ConfigWitness> configBefore_;
    int64_t copyStarted_ = 0;
    std::chrono::steady_clock::time_point lastGoneCheck_{};
    bool wentAway_ = false;

    void setupSignals();
    bool drainSignals();
    bool sleepUnlessStopped(int seconds); // false when a stop was requested
    void writeState(bool force);
    void setPhase(const std::string &phase);
    const Destination &chooseDestination(const Config &config);
    bool hadRepository() const;
    void prepareLocalRepository();
    void initRepository();
    std::optional<std::string> query(const std::vector<std::string> &args);
    void identifyRepository();
    int backup();
    void removeStaleLocks();
    bool destinationGone();
    void watchDestination(bool now);
    void confirmSnapshot();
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

bool Worker::sleepUnlessStopped(int seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!stopRequested_) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        end - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0)
            return true;
        pollfd p = {signals_.get(), POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) > 0)
            drainSignals();
    }
    return false;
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

// Either record suffices: the configuration's repository ID or the history's list.
bool Worker::hadRepository() const
{
    return !dest_.repositoryId.empty() || history_.wasInitialized(dest_.id);
}

void Worker::prepareLocalRepository()
{
    const std::string &repo = dest_.address.repository;
    if (fs::exists(repo + "/config"))
        return;
    if (hadRepository())
        throw Failure("The repository at " + repo +
                      " is missing (is its disk mounted?). Nothing was created there, so that a "
                      "backup never lands beside an unmounted disk.");
    if (!fs::isDirectory(fs::parent(repo)))
        throw Failure("The destination " + repo + " is not reachable: the folder " +
                      fs::parent(repo) + " does not exist (is the disk mounted?).");
    if (fs::exists(repo) && !fs::isEmptyDirectory(repo)) {
        // A worker killed while restic created the repository leaves its empty layout: that
        // creation is simply made again.
        if (!repofolder::isInterruptedInit(repo) || !repofolder::removeInterruptedInit(repo))
            throw Failure("The folder " + repo +
                          " is not empty and holds no restic repository. Choose a new or empty "
                          "folder, or an existing restic repository.");
        log_.line("The folder " + repo +
                  " holds only the empty layout of an interrupted creation; creating the "
                  "repository again.");
    }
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

std::optional<std::string> Worker::query(const std::vector<std::string> &args)
{
    stderrTail_.clear();
    lastResticError_.clear();
    std::string out;
    int rc = restic_->run(
        args,
        [&](const std::string &l) {
            if (out.size() < (8u << 20))
                out += l + "\n";
        },
        [this](const std::string &l) { onStderrLine(l); }, false);
    if (rc != 0)
        return std::nullopt;
    return out;
}

// Opens the repository and checks that it is the one this destination held before; a
// destination that never held one gets its repository made (remote ones: here) and its ID
// recorded in the configuration.
void Worker::identifyRepository()
{
    std::optional<std::string> out = query(repositoryIdArguments());
    if (!out && !dest_.address.isLocal() && !hadRepository() &&
        classifyResticError(stderrTail_) == ResticProblem::NoRepository) {
        initRepository();
        out = query(repositoryIdArguments());
    }
    if (!out) {
        ResticProblem p = classifyResticError(stderrTail_);
        throw Failure(explainResticError(p == ResticProblem::None ? ResticProblem::Other : p,
                                         dest_.address.name, lastResticError_));
    }
    std::optional<std::string> id = repositoryIdFrom(*out);
    if (!id)
        throw Failure("The repository of \"" + dest_.address.name +
                      "\" could not be identified: restic's answer held no repository ID.");
    if (!dest_.repositoryId.empty() && dest_.repositoryId != *id)
        throw Failure("\"" + dest_.address.name + "\" now holds another restic repository (ID " +
                      id->substr(0, 8) + " instead of " + dest_.repositoryId.substr(0, 8) +
                      "). Nothing was backed up. To back up to it, set the destination again.");
    if (dest_.repositoryId.empty()) {
        dest_.repositoryId = *id;
        try {
            recordRepositoryId(paths_, dest_.id, *id);
        } catch (const Failure &f) {
            log_.line(std::string("Cannot record the repository ID: ") + f.what());
        }
    }
    if (!history_.wasInitialized(dest_.id))
        history_.initializedIds.push_back(dest_.id);
    log_.line("Repository " + id->substr(0, 8) + " opened.");
    if (dest_.address.isLocal()) {
        folderBefore_ = repofolder::identityOf(dest_.address.repository);
        configBefore_ = repofolder::ConfigWitness::take(dest_.address.repository);
    }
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
    const ResticMessage msg = readResticLine(line);
    switch (msg.kind) {
    case ResticMessage::Kind::NotJson:
        if (!line.empty())
            log_.line("restic: " + line);
        break;
    case ResticMessage::Kind::Status:
        watchDestination(false);
        if (sawSummary_)
            break;
        {
            const Progress &was = state_.progress;
            const Progress &now = msg.progress.progress;
            if (now.files != was.files || now.bytes != was.bytes ||
                now.totalFiles != was.totalFiles || now.totalBytes != was.totalBytes)
                restic_->noteProgress();
        }
        state_.progress = msg.progress.progress;
        state_.percent = msg.progress.percent;
        if (state_.phase != "Copying")
            setPhase("Copying");
        else
            writeState(false);
        break;
    case ResticMessage::Kind::Summary: {
        sawSummary_ = true;
        snapshotId_ = msg.snapshotId;
        state_.progress = msg.progress.progress;
        state_.percent = msg.progress.percent;
        const Progress &p = state_.progress;
        log_.line("Snapshot " + snapshotId_ + " saved: " + std::to_string(p.totalFiles) +
                  " files (" + std::to_string(msg.filesNew) + " new, " +
                  std::to_string(msg.filesChanged) + " changed), " +
                  humanBytes(static_cast<double>(p.totalBytes)) + " processed, " +
                  humanBytes(msg.dataAdded) + " added.");
        setPhase("Finishing");
        watchDestination(true);
        break;
    }
    case ResticMessage::Kind::Error:
        if (loggedErrors_++ < kMaxLoggedErrors)
            log_.line("restic could not back up " + msg.item + " (" + msg.during +
                      "): " + msg.error);
        break;
    case ResticMessage::Kind::Other:
        break;
    }
}

int Worker::backup()
{
    stderrTail_.clear();
    lastResticError_.clear();
    copyStarted_ = std::time(nullptr);
    restic_->setNoProgressLimit(std::chrono::seconds(config_.noProgressTimeoutSeconds));
    int rc = restic_->run(
        backupArguments(paths_, dest_, config_, snapshotHost(config_)),
        [this](const std::string &l) { onBackupLine(l); },
        [this](const std::string &l) { onStderrLine(l); });
    restic_->setNoProgressLimit(std::chrono::seconds(0));
    return rc;
}

// This worker holds the stand-in's lock, so no other backup of this user runs: locks that a
// killed restic of this host left behind would otherwise block thinning for 30 minutes.
void Worker::removeStaleLocks()
{
    // A local repository shows its locks: with none there, restic need not be asked.
    if (dest_.address.isLocal() && fs::isEmptyDirectory(dest_.address.repository + "/locks"))
        return;
    const std::string tail = stderrTail_, last = lastResticError_;
    if (!query(staleLockRemovalArguments()))
        log_.line("Stale locks could not be removed: " + lastResticError_);
    stderrTail_ = tail;
    lastResticError_ = last;
}

// A local repository whose configuration file is no longer the one opened before copying
// has gone (its disk unplugged, the folder moved away).
bool Worker::destinationGone()
{
    if (configBefore_ && !configBefore_->stillThere())
        wentAway_ = true;
    return wentAway_;
}

// While restic copies, at most once a second (and at its summary): a repository that has
// gone ends restic at once, so that it fills no other disk in its place.
void Worker::watchDestination(bool now)
{
    if (wentAway_ || !dest_.address.isLocal())
        return;
    auto t = std::chrono::steady_clock::now();
    if (!now && t - lastGoneCheck_ < std::chrono::seconds(1))
        return;
    lastGoneCheck_ = t;
    if (destinationGone()) {
        log_.line("The repository at " + dest_.address.repository +
                  " went away during the backup; ending restic.");
        restic_->abandon();
    }
}

// A backup counts only when its snapshot can be read back from the repository it was meant
// for.
void Worker::confirmSnapshot()
{
    const std::string &repo = dest_.address.repository;
    if (destinationGone()) {
        std::string cleanup;
        // Only where the folder itself was replaced (by restic, beside a vanished disk) is what
        // lies there restic's writing of this backup.
        if (repofolder::identityOf(repo) != folderBefore_) {
            repofolder::Leftovers l = repofolder::removeResticLeftovers(repo, copyStarted_);
            if (l.foreignLeft)
                cleanup = " Other files lie at " + repo + " now; nothing there was removed.";
            else if (l.removedFiles > 0)
                cleanup = " What restic wrote at " + repo + " meanwhile (" +
                          std::to_string(l.removedFiles) + " files) was removed.";
        }
        throw Failure("The destination \"" + dest_.address.name +
                      "\" went away during the backup (is its disk still connected?); the "
                      "backup did not reach it." +
                      cleanup);
    }
    if (!sawSummary_)
        return;
    std::optional<std::string> listing = query(snapshotListingArguments(snapshotId_));
    if (!listing || !listsSnapshot(*listing, snapshotId_)) {
        throw Failure("The destination \"" + dest_.address.name +
                      "\" went away during the backup: snapshot " + snapshotId_ +
                      " cannot be read back from it, so the backup did not count.");
    }
}

void Worker::thin()
{
    setPhase("ThinningPostBackup");
    removeStaleLocks();
    stderrTail_.clear();
    bool refused = false;
    int rc = restic_->run(
        thinningArguments(snapshotHost(config_)),
        [this](const std::string &l) {
            if (!l.empty())
                log_.line("restic: " + l);
        },
        [this, &refused](const std::string &l) {
            // An append-only server answers every deletion with 403, which restic would retry
            // for a minute: one refusal settles it.
            if (isDeletionRefused(l)) {
                if (!refused)
                    restic_->interrupt();
                refused = true;
                return;
            }
            if (!refused)
                onStderrLine(l);
        });
    const bool wasAppendOnly = history_.isAppendOnly(dest_.id);
    history_.setAppendOnly(dest_.id, refused);
    if (refused)
        log_.line("The server of \"" + dest_.address.name +
                  "\" is append-only: it refused to delete old snapshots, so thinning is left "
                  "to the server's owner.");
    else if (rc == 0 && wasAppendOnly)
        log_.line("Thinning done; the server of \"" + dest_.address.name +
                  "\" deletes old snapshots again.");
    else if (rc == 0)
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
        state_.destinationId = dest_.id;
        writeState(true);
        log_.line("Backup of " + paths_.home + " to \"" + dest_.address.name + "\" (" + dest_.id +
                  ") started by worker pid " + std::to_string(::getpid()) + ".");

        ResticTarget target = resticTarget(paths_, dest_, config_.uploadLimitKiB);
        for (const auto &[secret, shown] : secretMasks(dest_.address, target.repository))
            log_.mask(secret, shown);
        restic_.emplace(target, signals_.get(), [this] { return drainSignals(); });

        if (dest_.address.isLocal())
            prepareLocalRepository();
        identifyRepository();
        drainSignals();
        if (stopRequested_)
            return finish("Stopped", "The backup was stopped before it began copying.",
                          ExitStopped);

        setPhase("Starting");
        int rc = backup();
        ResticProblem problem = classifyResticError(stderrTail_);
        if (rc != 0 && !sawSummary_ && !stopRequested_ && problem == ResticProblem::Locked) {
            // An exclusive lock of a killed restic (thinning) blocks every backup for 30
            // minutes; when it is stale it goes, and the backup runs once more.
            removeStaleLocks();
            rc = backup();
            problem = classifyResticError(stderrTail_);
        }
        // A repository that several machines share is locked for a while when one of them
        // thins it: wait and try again, for two minutes at most, rather than fail.
        constexpr int kLockedWait = 2, kLockedTries = 60;
        for (int tries = 0; !sawSummary_ && !stopRequested_ && problem == ResticProblem::Locked &&
                            tries < kLockedTries;
             ++tries) {
            if (tries == 0)
                log_.line("The repository is locked by another restic (another machine thinning "
                          "it?); trying again every " +
                          std::to_string(kLockedWait) + " s for up to two minutes.");
            if (!sleepUnlessStopped(kLockedWait))
                break;
            rc = backup();
            problem = classifyResticError(stderrTail_);
        }
        confirmSnapshot();
        if (!sawSummary_) {
            if (stopRequested_)
                return finish("Stopped", "The backup was stopped; no snapshot was made.",
                              ExitStopped);
            if (restic_->stalled())
                throw Failure("restic made no progress for " +
                              std::to_string(config_.noProgressTimeoutSeconds) +
                              " seconds (the server of \"" + dest_.address.name +
                              "\" stopped answering?), so the backup was ended; no snapshot "
                              "was made, the earlier ones are kept. The limit is set with: "
                              "tmutil setnoprogresstimeout SECONDS");
            throw Failure(
                explainResticError(problem == ResticProblem::None ? ResticProblem::Other : problem,
                                   dest_.address.name, lastResticError_));
        }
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
    Worker w(paths, destinationId);
    return w.run();
}

} // namespace tmutil
