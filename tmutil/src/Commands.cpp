/*
 * Takes a command line whose first word is a verb and passes the remaining words to the function
 * that carries it out, whose result becomes the exit code. Two verbs, status and destinationinfo,
 * are answered here from the configuration, the history and the state files. Commands report
 * trouble by throwing, and runCommand turns that into one message on stderr and an exit code.
 * Answers go to stdout, while the usage text goes there only when it was asked for.
 */
#include "Commands.h"

#include "BackupCommands.h"
#include "BrowseCommands.h"
#include "CatalogCommands.h"
#include "Config.h"
#include "DestinationDocument.h"
#include "DiskAway.h"
#include "Failure.h"
#include "FileCommands.h"
#include "Fs.h"
#include "Liveness.h"
#include "PasswordCommand.h"
#include "Paths.h"
#include "PrintableText.h"
#include "RestoreCommand.h"
#include "RetentionCommand.h"
#include "SetupCommands.h"
#include "StatusDocument.h"
#include "VerificationRecord.h"
#include "VerifyCommand.h"
#include "VersionCommand.h"

#include <cstdio>
#include <unistd.h>

namespace tmutil {

// Serves both the help verb and the answer to a wrong command line. The text is kept by hand,
// apart from the chain of verbs in runCommand, so a new verb or exit code has to be added here
// too. The two verbs that start with underscores are not listed.
std::string usageText()
{
    return "Usage: brindlewick-tmutil VERB [OPTIONS]\n"
           "Brindlewick's backup engine on Linux, backed by restic; it answers the command\n"
           "lines of Apple's tmutil.\n"
           "\n"
           "  status [-X]                        state of the backup (-X: XML property list)\n"
           "  startbackup [--block] [--destination ID]\n"
           "                                     start a backup of the home folder; --block\n"
           "                                     waits for it and exits with its result\n"
           "  stopbackup                         stop the running backup\n"
           "  destinationinfo [-X]               the configured destinations\n"
           "  setdestination [-a] [-p [--existing]] [-s] PATH-OR-ADDRESS\n"
           "                                     set the destination (-a: add another one;\n"
           "                                     -p: ask for the repository password, from\n"
           "                                     the terminal or the first line of stdin;\n"
           "                                     -s: ask for the password of the address's\n"
           "                                     user, or read it from the next line)\n"
           "  removedestination ID               forget a destination and its password\n"
           "  setpassword [--destination ID]     take the repository password anew (changed\n"
           "                                     elsewhere), checked against the repository;\n"
           "                                     from the terminal or the first line of stdin\n"
           "  addexclusion PATH...               leave paths out of the backups\n"
           "  removeexclusion PATH...            back them up again\n"
           "  isexcluded PATH...                 whether the backups leave each path out\n"
           "  addinclusion PATH...               back up further folders too\n"
           "  removeinclusion PATH...            no longer\n"
           "  setpreset NAME on|off              leave out caches, downloads, machines or\n"
           "                                     build (output and dependency folders)\n"
           "  backupset [-X]                     what is backed up: folders, exclusions and\n"
           "                                     the presets, on or off\n"
           "  estimate [-X] [--sizes] [--progress]\n"
           "                                     files and bytes the next backup reads\n"
           "                                     (--sizes: also what each preset and\n"
           "                                     exclusion holds)\n"
           "  setuploadlimit KIB                 limit the upload rate in KiB/s (0: none)\n"
           "  setnoprogresstimeout SECONDS       end a backup that makes no progress for so\n"
           "                                     long (default 600; 0: never)\n"
           "  setsnapshothost NAME               the host name of this machine's snapshots\n"
           "                                     (\"\": the system's)\n"
           "  setretention unlimited|1y|6m|3m    keep weekly backups until the disk is full, or\n"
           "                                     for at most 1 year, 6 or 3 months\n"
           "  listbackups                        snapshots at the latest destination\n"
           "  latestbackup                       the latest snapshot there\n"
           "  browse [--stop [--force]]          show the backups as a read-only folder (FUSE)\n"
           "                                     and print it; --stop: no longer (--force:\n"
           "                                     even while a program uses it)\n"
           "  restore [-v] SRC... DST            copy files or folders out of that folder;\n"
           "                                     never overwrites (-v: list them)\n"
           "  verifychecksums [--destination ID] read the next part of the stored data and\n"
           "                                     check it (all of it over four runs)\n"
           "  backupinfo -X                      this machine's backups and their dates\n"
           "  listfolder -X BACKUP PATH          a folder's entries in one backup\n"
           "  versions -X PATH                   the path in every backup, with its changes\n"
           "  search [--backup BACKUP] TEXT      names holding TEXT, as they are found\n"
           "  version                            this program's and restic's versions\n"
           "\n"
           "A destination is a folder path (a local restic repository) or an sftp:, rest: or\n"
           "s3: address of a restic repository; setdestination -p opens it, or makes it where\n"
           "there is none yet, before storing anything.\n"
           "Exit codes: 0 done, 1 failed, 2 usage, 3 backup saved but some files could not be\n"
           "read, 4 not started: the destination's disk is not connected, 130 stopped;\n"
           "setdestination: 10 wrong password, 11 not reachable, 12 not a repository,\n"
           "13 permission denied, 14 parent folder missing, 15 no repository there yet\n"
           "(--existing: open one, never make one), 16 address refused; setpassword the same\n"
           "(10: the password does not open it; 11 also for a disk that is not there, 12 also\n"
           "for another repository there).\n";
}

namespace {

// Writes straight to the descriptor, past stdio's buffer, so nothing is left to flush when the
// process ends.
void print(const std::string &s)
{
    fs::writeAll(STDOUT_FILENO, s.data(), s.size());
}

// Writes the text to stderr, so that a script reading stdout never takes it for an answer. It
// returns the exit code, which lets callers write "return usage()" or use it as the other half of
// a condition.
int usage()
{
    std::string u = usageText();
    fs::writeAll(STDERR_FILENO, u.data(), u.size());
    return ExitUsage;
}

// A missing or unreadable configuration has no destination that could be away.
void addAwayDestination(const Paths &paths, StatusExtras &extras)
{
    try {
        const Config config = Config::load(paths);
        // Picks a destination from the configuration and the history together. Without one, or
        // when its disk is not away, extras keeps its values as they were.
        const Destination *d =
            diskaway::nextDestination(config, History::read(paths.historyFile()), "");
        if (d && diskaway::awayDisk(paths, *d)) {
            extras.awayName = d->address.name;
            extras.awayId = d->id;
        }
    } catch (const Failure &) {
    }
}

int status(const std::vector<std::string> &a)
{
    Paths paths = Paths::fromEnvironment();
    // Only a lone "-X" selects the property list; "-X" with further words falls through to the
    // usage text.
    if (a.size() == 1 && a[0] == "-X") {
        // The state first: a dead worker found there records its result in the history.
        const LiveState state = observeState(paths);
        const VerificationRecord verification =
            VerificationRecord::read(paths.stateDir() + "/verification.plist");
        // The extras hold a pointer to the local verification record, so that record has to live
        // until statusXml has returned.
        StatusExtras extras;
        extras.verification = &verification;
        addAwayDestination(paths, extras);
        // The history is read only now, after observeState, so that a result recorded there is
        // part of this answer. Reading it earlier would show the state before that.
        print(statusXml(state, History::read(paths.historyFile()), extras));
        return ExitOk;
    }
    if (!a.empty())
        return usage();
    // The plain text is made from the state and the history alone; the verification record and a
    // disk that is away appear only in the property list.
    print(statusText(observeState(paths), History::read(paths.historyFile())));
    return ExitOk;
}

int destinationInfo(const std::vector<std::string> &a)
{
    // Two forms are accepted, no argument for text and a lone "-X" for XML; the test below turns
    // everything else away before any file is read.
    bool xml = a.size() == 1 && a[0] == "-X";
    if (!a.empty() && !xml)
        return usage();
    Paths paths = Paths::fromEnvironment();
    Config config = Config::load(paths);
    History history = History::read(paths.historyFile());
    // From here on this variable hides the function usage(), so a call to that function has to
    // stay above this line.
    const UsageFile usage = UsageFile::read(paths.usageFile());
    print(xml ? destinationsXml(config, history, &usage)
              : destinationsText(config, history, &usage));
    return ExitOk;
}

} // namespace

int runCommand(const std::vector<std::string> &args)
{
    // A call without a verb is a usage error, not a request for help, so it exits with ExitUsage.
    if (args.empty())
        return usage();
    const std::string &verb = args[0];
    // The verb is taken off, so args[0] inside a command is its first argument: "listfolder -X
    // BACKUP PATH" arrives there as three words.
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // Everything a command throws has to be caught here, because the callers get an exit code and
    // no exception.
    try {
        if (verb == "status")
            return status(rest);
        if (verb == "destinationinfo")
            return destinationInfo(rest);
        if (verb == "startbackup")
            return startBackup(rest);
        // Functions that take no argument list have their argument count checked here; those that
        // receive rest check it themselves.
        if (verb == "stopbackup")
            return rest.empty() ? stopBackup() : usage();
        if (verb == "setdestination")
            return setDestination(rest);
        // The single argument is passed on as a plain string, so the count must be tested before
        // rest[0] is read. The verbs below that take exactly one value follow the same pattern.
        if (verb == "removedestination")
            return rest.size() == 1 ? removeDestination(rest[0]) : usage();
        if (verb == "setpassword")
            return setPassword(rest);
        // Adding and removing share one function, and the flag tells which of the two is meant.
        if (verb == "addexclusion")
            return changeExclusions(rest, true);
        if (verb == "removeexclusion")
            return changeExclusions(rest, false);
        // The verb is compared a second time to make the flag: true for addinclusion, false for
        // removeinclusion.
        if (verb == "addinclusion" || verb == "removeinclusion")
            return changeInclusions(rest, verb == "addinclusion");
        if (verb == "isexcluded")
            return isExcluded(rest);
        if (verb == "setpreset")
            return setPreset(rest);
        if (verb == "backupset")
            return backupSet(rest);
        if (verb == "estimate")
            return estimate(rest);
        if (verb == "setuploadlimit")
            return rest.size() == 1 ? setUploadLimit(rest[0]) : usage();
        if (verb == "setnoprogresstimeout")
            return rest.size() == 1 ? setNoProgressTimeout(rest[0]) : usage();
        if (verb == "setsnapshothost")
            return rest.size() == 1 ? setSnapshotHost(rest[0]) : usage();
        if (verb == "setretention")
            return rest.size() == 1 ? setRetention(rest[0]) : usage();
        // The flag separates the full list from the latest backup alone, so both verbs go through
        // the same function.
        if (verb == "listbackups")
            return rest.empty() ? listBackups(false) : usage();
        if (verb == "latestbackup")
            return rest.empty() ? listBackups(true) : usage();
        if (verb == "browse")
            return browse(rest);
        if (verb == "restore")
            return restore(rest);
        if (verb == "backupinfo")
            return backupInfo(rest);
        if (verb == "listfolder")
            return listFolder(rest);
        if (verb == "versions")
            return versions(rest);
        if (verb == "search")
            return search(rest);
        // Not meant to be typed: this is the process that serves the browse folder. isBrowseServer
        // recognizes it by this very word on its command line, so renaming the verb here alone
        // would keep a running server from being found and stopped.
        if (verb == "__browser")
            return rest.empty() ? browser() : usage();
        if (verb == "version")
            return version(rest);
        if (verb == "verifychecksums")
            return verifyChecksums(rest);
        // Another verb for the program's own use, left out of the usage text; unlike __browser it
        // takes arguments and receives them unchecked.
        if (verb == "__worker")
            return worker(rest);
        // Help that was asked for is a success: the same text as for a wrong command line, but on
        // stdout and with ExitOk. Further words after it are ignored.
        if (verb == "help" || verb == "--help" || verb == "-h") {
            print(usageText());
            return ExitOk;
        }
        // Reached only when no verb above matched, so a misspelled verb ends with the usage text
        // and ExitUsage.
        return usage();
    } catch (const Failure &f) {
        // A failure may quote restic or a path, either of which can hold a control sequence.
        std::string m = "tmutil: " + printableText(f.what(), LineBreaks::Keep) + "\n";
        // The message goes to stderr with its line breaks kept, since an explanation may span
        // several lines. The exit code comes from the failure itself, which is how a wrong
        // argument and a failed backup can end differently.
        fs::writeAll(STDERR_FILENO, m.data(), m.size());
        return f.exitCode();
    } catch (const std::exception &e) {
        // Exceptions of the standard library end up here, for example std::system_error when
        // std::async cannot start a thread. They carry no exit code of their own, so the result is
        // ExitFailed, and the wording sets them apart from failures that a command reported on
        // purpose.
        std::string m = std::string("tmutil: internal error: ") + e.what() + "\n";
        fs::writeAll(STDERR_FILENO, m.data(), m.size());
        return ExitFailed;
    }
}

} // namespace tmutil
