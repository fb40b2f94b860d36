/*
 * Runs one verification: picks a destination, takes the worker lock, asks restic for the
 * repository's ID, has it read one part of the data, and records the outcome. The Verifier carries
 * the state of that run, and its restic method turns each restic call into a CheckRun that
 * recordResult judges. A stop signal reaches drainSignals through the runner and sets a flag,
 * which run looks at after each restic call. The record is saved only when no stop was requested,
 * so a stopped part comes up again next time.
 */
#include "VerifyCommand.h"

#include "Config.h"
#include "DestinationAccess.h"
#include "Failure.h"
#include "Fs.h"
#include "Liveness.h"
#include "Lock.h"
#include "Log.h"
#include "ResticErrors.h"
#include "ResticQueries.h"
#include "ResticRunner.h"
#include "StateFile.h"
#include "StopSignals.h"
#include "VerificationRecord.h"

#include <algorithm>
#include <csignal>
#include <ctime>
#include <regex>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tmutil {

namespace {

void say(int fd, const std::string &s)
{
    std::string line = (fd == STDERR_FILENO ? "tmutil: " : "") + s + "\n";
    fs::writeAll(fd, line.data(), line.size());
}

// Reading every pack competes with the user's work: idle disk class, lowest CPU priority,
// inherited by restic.
void lowerPriority()
{
    ::setpriority(PRIO_PROCESS, 0, 19);
    // The C library has no wrapper for this call, so its numbers are spelled out: the class sits
    // above bit 13, and idle gives 3 << 13 = 24576. Neither result is checked; if the system
    // refuses, the verification goes on at its present priority.
    constexpr int kWhoProcess = 1, kClassIdle = 3, kClassShift = 13;
    ::syscall(SYS_ioprio_set, kWhoProcess, 0, kClassIdle << kClassShift);
}

// An ID that was asked for must exist, with no fallback to another destination. Without one, the
// destination last named in the history is taken, then the first configured. The result refers to
// the configuration, which must outlive it.
const Destination &chooseDestination(const Config &config, const History &history,
                                     const std::string &wanted)
{
    if (config.destinations.empty())
        throw Failure(config.noDestinationText(
                      "No backup destination is configured. Set one with: tmutil setdestination "
                      "-p PATH-OR-ADDRESS"));
    if (!wanted.empty()) {
        if (const Destination *d = config.find(wanted))
            return *d;
        throw Failure("No destination with ID " + wanted + " is configured.");
    }
    if (const Destination *d = config.find(history.lastDestinationId))
        return *d;
    return config.destinations.front();
}

struct CheckRun
{
    // Stays -1 until restic has returned; the pack counts stay -1 when its output does not state
    // them.
    int rc = -1;
    std::string text; // restic's output, both streams, bounded
    long long packsRead = -1, packsTotal = -1;
};

// Holds references to the paths and the destination, so the caller keeps both alive until run
// returns. One object serves one run, since stopRequested_ is never reset.
class Verifier
{
public:
    Verifier(const Paths &paths, const Destination &dest)
        : paths_(paths), dest_(dest), log_(paths.logFile())
    {
    }
    int run();

private:
    const Paths &paths_;
    const Destination &dest_;
    Log log_;
    UniqueFd signals_;
    bool stopRequested_ = false;
    LiveState state_;

    bool drainSignals();
    CheckRun restic(ResticRunner &runner, const std::vector<std::string> &args);
    int recordResult(Verification &v, int part, const CheckRun &run);
};

// The return value says whether a signal came in during this call, while stopRequested_ remembers
// it for the rest of the run. Only the first signal updates the status file and the log.
bool Verifier::drainSignals()
{
    const bool got = drainStopSignals(signals_);
    if (got && !stopRequested_) {
        stopRequested_ = true;
        state_.stopping = true;
        state_.dateOfStateChange = std::time(nullptr);
        state_.write(paths_.statusFile(), true);
        log_.line("Stop requested; asking restic to stop the verification.");
    }
    return got;
}

CheckRun Verifier::restic(ResticRunner &runner, const std::vector<std::string> &args)
{
    CheckRun r;
    auto keep = [&](const std::string &l) {
        if (l.empty())
            return;
        log_.line("restic: " + l);
        // The size is tested before adding, so the text can pass 64 KiB by one line. Later lines
        // go to the log alone and play no part in judging the result.
        if (r.text.size() < 65536)
            r.text += l + "\n";
    };
    r.rc = runner.run(args, keep, keep);
    // For example, "read group #2 of 25 data packs (out of total 100)" gives 25 packs read and 100
    // in total.
    static const std::regex group(R"(read group #\d+ of (\d+) data packs \(out of total (\d+))");
    std::smatch m;
    if (std::regex_search(r.text, m, group)) {
        r.packsRead = std::stoll(m[1]);
        r.packsTotal = std::stoll(m[2]);
    }
    return r;
}

int Verifier::run()
{
    signals_ = blockStopSignals();
    lowerPriority();

    state_.running = true;
    state_.phase = "VerifyingChecksums";
    state_.started = state_.dateOfStateChange = std::time(nullptr);
    state_.destinationId = dest_.id;
    state_.workerPid = ::getpid();
    state_.progress.timeRemaining = -1; // restic check gives no estimate
    state_.write(paths_.statusFile(), true);
    // Puts the status file back to idle on every way out of run, including the exceptions thrown
    // below. A Failure is swallowed because one leaving a destructor would end the program.
    struct Idle
    {
        const Paths &paths;
        ~Idle()
        {
            LiveState idle;
            idle.dateOfStateChange = std::time(nullptr);
            try {
                idle.write(paths.statusFile(), true);
            } catch (const Failure &) {
            }
        }
    } idleAtEnd{paths_};

    // A restic repository has a "config" file at its top, so for a local destination its absence
    // is reported before restic is started.
    if (dest_.address.isLocal() && !fs::exists(dest_.address.repository + "/config"))
        throw Failure("The backups on \"" + dest_.address.name +
                      "\" cannot be verified: the disk is not connected, or the repository at " +
                      dest_.address.repository + " is missing.");
    ResticTarget target = resticTarget(paths_, dest_);
    // The masks must be in place before the first restic line is logged.
    for (const auto &[secret, shown] : secretMasks(dest_.address, target.repository))
        log_.mask(secret, shown);
    ResticRunner runner(target, signals_.get(), [this] { return drainSignals(); });

    const std::string recordFile = paths_.stateDir() + "/verification.plist";
    VerificationRecord record = VerificationRecord::read(recordFile);
    // A destination without an entry gets a default one, which starts at part 1 of 4. Being a
    // reference into the record, v carries its changes into the write below.
    Verification &v = record.byDestination[dest_.id];
    const int part = v.nextPart;
    log_.line("Verification of part " + std::to_string(part) + " of " + std::to_string(v.parts) +
              " of the backups on \"" + dest_.address.name + "\" started by pid " +
              std::to_string(::getpid()) + ".");

    // The repository must still be the one backed up to: another one's health says nothing.
    CheckRun id = restic(runner, repositoryIdArguments());
    std::optional<std::string> found = id.rc == 0 ? repositoryIdFrom(id.text) : std::nullopt;
    if (!stopRequested_ && found && !dest_.repositoryId.empty() && *found != dest_.repositoryId)
        id.text = "\"" + dest_.address.name + "\" now holds another restic repository.";
    const bool sameRepository =
        found && (dest_.repositoryId.empty() || *found == dest_.repositoryId);
    // If the ID query failed or named another repository, its result stands in for the check and
    // no data is read.
    CheckRun check = id;
    if (!stopRequested_ && sameRepository)
        check = restic(runner, {"check", "--read-data-subset",
                                std::to_string(part) + "/" + std::to_string(v.parts)});
    // Returning before recordResult leaves the saved round and the next part unchanged.
    if (stopRequested_) {
        log_.line("Verification stopped; part " + std::to_string(part) + " is read next time.");
        say(STDOUT_FILENO, "The verification was stopped.");
        return ExitStopped;
    }
    // The ID query can succeed and still show the wrong repository. Without this, recordResult
    // would take its 0 for a part read without errors.
    if (!sameRepository && check.rc == 0)
        check.rc = 1;
    const int code = recordResult(v, part, check);
    record.write(recordFile);
    log_.line("Verification: " + v.message);
    say(code == ExitOk ? STDOUT_FILENO : STDERR_FILENO, v.message);
    return code;
}

// Damage found in a part stays reported until that part reads clean again; a run that could
// not check at all reads nothing and leaves the round where it was.
int Verifier::recordResult(Verification &v, int part, const CheckRun &run)
{
    const int64_t now = std::time(nullptr);
    v.date = now;
    const std::string of = " of the backups on \"" + dest_.address.name + "\"";
    // A failed connection also gives a nonzero code, so restic's words decide whether data was
    // read and found damaged.
    const bool damaged =
        run.rc != 0 && (run.text.find("repository contains errors") != std::string::npos ||
                        run.text.find("Pack ID does not match") != std::string::npos);
    if (run.rc != 0 && !damaged) {
        v.exitStatus = ExitFailed;
        ResticProblem p = classifyResticError(run.text);
        v.message = "The backups on \"" + dest_.address.name + "\" could not be verified. " +
                    explainResticError(p == ResticProblem::None ? ResticProblem::Other : p,
                                       dest_.address.name, "", sshSaid(run.text));
        return ExitFailed;
    }
    // Part 1 opens a new round; so does any part when no start is on record.
    if (part == 1 || v.roundStart == 0) {
        v.roundStart = now;
        v.partsRead = 0;
    }
    v.partsRead = std::min(v.partsRead + 1, v.parts);
    // Removed first, so that a part reading well leaves the list and a damaged one is listed once.
    std::erase(v.damaged, part);
    if (damaged) {
        v.damaged.push_back(part);
        v.damageMessage = "restic check found damaged data in part " + std::to_string(part) + of +
                          " (details in the backup log). Backups that use it cannot be "
                          "restored in full: back up to another disk as well, and replace this "
                          "one.";
    }
    // Both tests are needed: a round joined midway reaches the last part with too few parts
    // counted. The round's start is kept, not its end, because the first part was read that long
    // ago.
    if (part == v.parts && v.partsRead == v.parts)
        v.allReadSince = v.roundStart;
    // With 4 parts, 3 leads to 4, and 4 wraps round to 1.
    v.nextPart = part % v.parts + 1;
    std::string packs;
    if (run.packsRead >= 0)
        packs = ": " + std::to_string(run.packsRead) + " of " + std::to_string(run.packsTotal) +
                " data packs read";
    // Looks at the whole list, not just this part: with part 1 damaged, a good reading of part 2
    // still fails with the stored message.
    if (!v.damaged.empty()) {
        v.exitStatus = ExitFailed;
        v.message = v.damageMessage;
        return ExitFailed;
    }
    v.exitStatus = ExitOk;
    v.message = "Verified part " + std::to_string(part) + " of " + std::to_string(v.parts) + of +
                packs + ", no errors found.";
    return ExitOk;
}

} // namespace

int verifyChecksums(const std::vector<std::string> &args)
{
    std::string wanted;
    for (size_t i = 0; i < args.size(); ++i) {
        // An option without a value falls through to the usage error; if repeated, the last one
        // counts.
        if ((args[i] == "--destination" || args[i] == "-d") && i + 1 < args.size())
            wanted = args[++i];
        else
            throw Failure("Usage: brindlewick-tmutil verifychecksums [--destination ID]",
                          ExitUsage);
    }
    Paths paths = Paths::fromEnvironment();
    Config config = Config::load(paths);
    const Destination &dest = chooseDestination(config, History::read(paths.historyFile()), wanted);
    fs::ensureDir(paths.stateDir());
    // Held by this local until the function returns, and taken before the status file is touched,
    // which a running backup also writes.
    UniqueFd lock = lock::tryAcquire(paths.lockFile());
    if (!lock.valid()) {
        say(STDERR_FILENO,
            "A backup is running; nothing was verified. Try again once it has ended.");
        return ExitFailed;
    }
    recordDeadWorker(paths, true);
    Verifier verifier(paths, dest);
    return verifier.run();
}

} // namespace tmutil
