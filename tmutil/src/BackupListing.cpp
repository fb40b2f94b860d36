// listbackups and latestbackup, answered from the stand-in's list of this machine's snapshots
// once a cheap look at the destination shows that the list still matches it.
#include "BackupCommands.h"

#include "BackupList.h"
#include "BackupPlan.h"
#include "Config.h"
#include "DestinationAccess.h"
#include "Failure.h"
#include "Fs.h"
#include "ResticErrors.h"
#include "ResticQueries.h"
#include "ResticRunner.h"
#include "StateFile.h"

#include <algorithm>
#include <ctime>
#include <unistd.h>

namespace tmutil {

namespace {

// "2024-05-01-140307", Time Machine's name form, in local time.
std::string backupName(int64_t time)
{
    std::time_t t = static_cast<std::time_t>(time);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    return std::string(buf, std::strftime(buf, sizeof buf, "%Y-%m-%d-%H%M%S", &tm));
}

class ResticAsker
{
public:
    ResticAsker(const Paths &paths, const Destination &d)
        : dest_(d), target_(resticTarget(paths, d)), runner_(target_, -1, [] { return false; })
    {
    }

    // restic's output; a failure that names the destination (secrets masked) when it fails.
    std::string ask(const std::vector<std::string> &args)
    {
        std::string out, errors, lastError;
        int rc = runner_.run(
            args, [&](const std::string &l) { out += l + "\n"; },
            [&](const std::string &l) {
                errors += l + "\n";
                if (!l.empty() && !isSshLine(l))
                    lastError = l;
            });
        if (rc != 0) {
            std::string msg = explainResticError(classifyResticError(errors), dest_.address.name,
                                                 lastError, sshSaid(errors));
            throw Failure(masked(msg, secretMasks(dest_.address, target_.repository)));
        }
        return out;
    }

private:
    const Destination &dest_;
    ResticTarget target_;
    ResticRunner runner_;
};

// True when the destination holds exactly the snapshots the list knows, checked without
// restic where the repository's files can be read, else with restic's cheapest call.
bool listMatches(const Destination &d, const DestinationBackups &known,
                 std::optional<ResticAsker> &asker, const Paths &paths)
{
    if (!known.listed || known.repositoryId.empty() || known.repositoryId != d.repositoryId)
        return false;
    if (d.address.isLocal()) {
        const std::string &repo = d.address.repository;
        auto config = fs::readFile(repo + "/config", 64 * 1024);
        if (!config || known.configWitness.empty() || hexOf(*config) != known.configWitness)
            return false;
        std::optional<std::set<std::string>> ids = snapshotFolderIds(repo);
        return ids && *ids == known.allIds();
    }
    asker.emplace(paths, d);
    std::optional<std::set<std::string>> ids = listedIds(asker->ask(snapshotIdsArguments()));
    return ids && *ids == known.allIds();
}

} // namespace

int listBackups(bool latestOnly)
{
    Paths paths = Paths::fromEnvironment();
    Config config = Config::load(paths);
    if (config.destinations.empty())
        throw Failure(config.noDestinationText("No backup destination is configured."));
    History history = History::read(paths.historyFile());
    const Destination *d = config.find(history.lastDestinationId);
    if (!d)
        d = &config.destinations.front();

    const DestinationBackups known = BackupList::read(paths).entry(d->id);
    std::vector<KeptSnapshot> ours = known.ours;
    std::optional<ResticAsker> asker;
    if (!listMatches(*d, known, asker, paths)) {
        if (!asker)
            asker.emplace(paths, *d);
        std::optional<SnapshotListing> read = readSnapshotListing(
            asker->ask(allSnapshotsArguments()), kSnapshotTag, snapshotHost(config));
        if (!read)
            throw Failure("restic's list of snapshots could not be read.");
        ours = read->ours;
        // Kept for the next listing where the repository is the one the list was made for (a
        // local one's configuration file unchanged; a remote one is checked by each backup).
        const bool sameRepository =
            !known.repositoryId.empty() && known.repositoryId == d->repositoryId &&
            (!d->address.isLocal() ||
             (!known.configWitness.empty() &&
              hexOf(fs::readFile(d->address.repository + "/config", 64 * 1024).value_or("")) ==
                  known.configWitness));
        if (sameRepository) {
            DestinationBackups updated = known;
            updated.ours = read->ours;
            updated.others = read->others;
            updated.listed = true;
            try {
                BackupList::store(paths, d->id, updated, known.generation);
            } catch (const Failure &) {
                // A read-only state folder: the listing is still right.
            }
        }
    }
    if (latestOnly) {
        if (ours.empty())
            throw Failure("No backups at \"" + d->address.name + "\".");
        ours.erase(ours.begin(), ours.end() - 1);
    }
    std::string text;
    for (const auto &s : ours)
        text += backupName(s.time) + "  " + s.id.substr(0, 8) + "\n";
    fs::writeAll(STDOUT_FILENO, text.data(), text.size());
    return ExitOk;
}

} // namespace tmutil
