/*
 * Picks the destination of a run and makes sure that the right repository answers there before
 * anything is copied. A missing local repository is created by prepareLocalRepository, a missing
 * remote one by identifyRepository, and neither does so where a repository is known to have been
 * before. identifyRepository then settles the repository's ID and leaves known_, configBefore_ and
 * folderBefore_ for the later checks of the snapshot and of a disk that goes away. What must stop
 * the backup is thrown as Failure.
 */
#include "BackupWorker.h"
#include "Failure.h"
#include "ResticErrors.h"
#include "ResticQueries.h"

namespace tmutil::worker {

// A wanted ID is binding: when it is not configured the run fails instead of falling back to
// another destination. The rotation returns a reference into config.destinations, so `config` must
// outlive the result.
const Destination &Worker::chooseDestination(const Config &config)
{
    if (config.destinations.empty())
        throw Failure(config.noDestinationText(
                      "No backup destination is configured. Set one with: tmutil setdestination "
                      "-p PATH-OR-ADDRESS"),
                      ExitFailed, config.noDestinationReason());
    if (!wantedId_.empty()) {
        if (const Destination *d = config.find(wantedId_))
            return *d;
        throw Failure("No destination with ID " + wantedId_ + " is configured.", ExitFailed,
                      Reason::NoDestination);
    }
    // Rotate through the destinations, as Time Machine does.
    const auto &list = config.destinations;
    // With destinations A, B, C and C tried last, i is 2 and (2 + 1) % 3 gives 0, so A is next. A
    // last attempt that is no longer configured matches nothing and leads to the first one.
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

// Creates a repository only where none was known before, the parent folder exists, and the folder
// itself is absent, empty or left by an interrupted creation. Where a configuration file exists it
// returns at once: whether that is the right repository is for identifyRepository to find out.
void Worker::prepareLocalRepository()
{
    const std::string &repo = dest_.address.repository;
    if (fs::exists(repo + "/config"))
        return;
    if (hadRepository())
        throw Failure(
            "The repository at " + repo +
                " is missing (is its disk mounted?). Nothing was created there, so that a "
                "backup never lands beside an unmounted disk.",
            ExitFailed, Reason::DiskAway);
    // restic creates missing parent folders itself, so without this test the repository could land
    // on the system disk under the path of an unmounted one.
    if (!fs::isDirectory(fs::parent(repo)))
        throw Failure("The destination " + repo + " is not reachable: the folder " +
                          fs::parent(repo) + " does not exist (is the disk mounted?).",
                      ExitFailed, Reason::DiskAway);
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
    // The classification below must see only what this call prints, not the errors of an earlier
    // one.
    stderrTail_.clear();
    int rc = restic_->run(
        {"init"}, [this](const std::string &l) { log_.line("restic: " + l); },
        [this](const std::string &l) { onStderrLine(l); }, false);
    if (rc != 0) {
        ResticProblem p = classifyResticError(stderrTail_);
        throw Failure(
            explainResticError(p, dest_.address.name, lastResticError_, sshSaid(stderrTail_)),
            ExitFailed, reasonFor(p));
    }
    // From here on hadRepository() is true, so a later absence is reported as a missing repository
    // and not answered with a new, empty one.
    history_.initializedIds.push_back(dest_.id);
}

// Opens the repository and checks that it is the one this destination held before; a
// destination that never held one gets its repository made (remote ones: here) and its ID
// recorded in the configuration.
void Worker::identifyRepository()
{
    known_ = BackupList::read(paths_).entry(dest_.id);
    if (dest_.address.isLocal()) {
        folderBefore_ = repofolder::identityOf(dest_.address.repository);
        configBefore_ = repofolder::ConfigWitness::take(dest_.address.repository);
        // The configuration file that restic showed holding this repository's ID, unchanged:
        // the same repository, without a restic call.
        if (configBefore_ && !dest_.repositoryId.empty() &&
            known_.repositoryId == dest_.repositoryId && !known_.configWitness.empty() &&
            known_.configWitness == hexOf(configBefore_->content())) {
            // The configuration can know the repository while the history does not; this brings
            // the two records back in step.
            if (!history_.wasInitialized(dest_.id))
                history_.initializedIds.push_back(dest_.id);
            log_.line("Repository " + dest_.repositoryId.substr(0, 8) +
                      " opened (its configuration file is the one seen before).");
            return;
        }
    }
    std::optional<std::string> out = query(repositoryIdArguments());
    // Only restic's answer that no repository exists leads to a creation; after other errors, such
    // as a failed connection, one may well be there.
    if (!out && !dest_.address.isLocal() && !hadRepository() &&
        classifyResticError(stderrTail_) == ResticProblem::NoRepository) {
        initRepository();
        // The ID is asked for again, because the creation itself does not supply it.
        out = query(repositoryIdArguments());
    }
    if (!out) {
        ResticProblem p = classifyResticError(stderrTail_);
        // A failed call whose text matches no known problem is still explained as a failure, hence
        // Other in place of None.
        throw Failure(explainResticError(p == ResticProblem::None ? ResticProblem::Other : p,
                                         dest_.address.name, lastResticError_,
                                         sshSaid(stderrTail_)),
                      ExitFailed, reasonFor(p));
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
        // Set in memory first, so this run can go on even if the configuration cannot be written.
        // The next run then finds no ID there, asks restic again and gets another chance to record
        // it.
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
    if (known_.repositoryId != *id) {
        // What was known belongs to another repository.
        known_ = DestinationBackups{};
        // Needed even while the list is empty, since storeList writes nothing without a repository
        // ID.
        known_.repositoryId = *id;
    }
    if (dest_.address.isLocal()) {
        // Read before restic named the ID and still in place after: the witness of that ID.
        if (configBefore_ && configBefore_->stillThere()) {
            known_.configWitness = hexOf(configBefore_->content());
        } else {
            // The configuration file changed or vanished while restic answered, so it cannot vouch
            // for the ID. A new baseline is taken for destinationGone(), and the empty witness
            // makes the next run ask restic instead of taking the short way above.
            folderBefore_ = repofolder::identityOf(dest_.address.repository);
            configBefore_ = repofolder::ConfigWitness::take(dest_.address.repository);
            known_.configWitness.clear();
        }
    }
}

} // namespace tmutil::worker
