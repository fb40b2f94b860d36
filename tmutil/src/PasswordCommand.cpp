/*
 * Replaces the stored password of an already configured destination. The destination is chosen,
 * its address completed with the server password, and the typed password tried on the repository
 * before anything is stored. The configuration is opened for editing only after that, so the
 * destination is looked up a second time, and the change takes effect with the commit.
 */
#include "PasswordCommand.h"

#include "Config.h"
#include "Failure.h"
#include "Fs.h"
#include "PasswordPrompt.h"
#include "RepositoryOpener.h"
#include "Secrets.h"
#include "StateFile.h"

#include <unistd.h>

namespace tmutil {

namespace {

const char *const kUsage = "Usage: brindlewick-tmutil setpassword [--destination ID]";

void say(const std::string &s)
{
    std::string line = s + "\n";
    fs::writeAll(STDOUT_FILENO, line.data(), line.size());
}

// The one named, else the one whose backup was tried last (the one whose password failed),
// else the only one.
const Destination &chooseDestination(const Paths &paths, const Config &config,
                                     const std::string &wanted)
{
    if (config.destinations.empty())
        throw Failure(config.noDestinationText(
                      "No backup destination is configured. Set one with: tmutil setdestination "
                      "-p PATH-OR-ADDRESS"),
                      ExitFailed, config.noDestinationReason());
    if (!wanted.empty()) {
        if (const Destination *d = config.find(wanted))
            return *d;
        throw Failure("No destination with ID " + wanted + " is configured.", ExitFailed,
                      Reason::NoDestination);
    }
    // A recorded ID that matches no configured destination falls through to the next rule.
    if (const Destination *d =
            config.find(History::read(paths.historyFile()).lastAttemptDestinationId))
        return *d;
    if (config.destinations.size() == 1)
        return config.destinations.front();
    throw Failure("Several destinations are configured; name one: " + std::string(kUsage),
                  ExitUsage);
}

// The address as restic opens it: the server's password, kept apart, put back in.
Address openableAddress(const Paths &paths, const Destination &d)
{
    // Works on a copy, so the server password never enters the configured destination.
    Address a = d.address;
    if (!d.addressPasswordStore.empty())
        a.password = secrets::load(paths, d.id, d.address.name, d.addressPasswordStore,
                                   secrets::Item::AddressPassword);
    return a;
}

} // namespace

int setPassword(const std::vector<std::string> &args)
{
    std::string wanted;
    for (size_t i = 0; i < args.size(); ++i) {
        // An option without a value, or another one after an ID was given, ends in the usage
        // message.
        if ((args[i] == "--destination" || args[i] == "-d") && i + 1 < args.size() &&
            wanted.empty())
            wanted = args[++i];
        else
            throw Failure(kUsage, ExitUsage);
    }
    Paths paths = Paths::fromEnvironment();
    // dest must be a copy: the reference returned leads into the temporary Config, which is gone
    // after this statement.
    const Destination dest = chooseDestination(paths, Config::load(paths), wanted);
    const Address address = openableAddress(paths, dest);
    // A missing or empty folder is what an unmounted disk leaves behind, so this stops before a
    // password is asked for. A folder with other content but no config file passes on to the
    // opening step.
    if (address.isLocal() && !fs::exists(address.repository + "/config") &&
        (!fs::exists(address.repository) || fs::isEmptyDirectory(address.repository)))
        throw Failure("The repository at " + address.repository +
                          " is missing (is its disk mounted?); nothing was changed.",
                      ExitUnreachable, Reason::DiskAway);

    // Asked once: the repository tells whether it is right, which a second typing would not.
    const std::string password = readExistingPassword();
    secrets::check(password);
    const OpenedRepository opened = openOrCreateRepository(paths, address, password, false);
    // An empty repositoryId means that none was recorded yet: whichever repository opened is
    // accepted, and its ID is filled in below.
    if (!dest.repositoryId.empty() && opened.id != dest.repositoryId)
        throw Failure("\"" + dest.address.name + "\" now holds another restic repository (ID " +
                          opened.id.substr(0, 8) + " instead of " + dest.repositoryId.substr(0, 8) +
                          "); nothing was changed. To back up to it, set the destination again.",
                      ExitNotARepository);

    // Typing and checking took a while: the destination may have been changed meanwhile.
    ConfigEdit edit(paths);
    Destination *stored = nullptr;
    // The repository must match as well as the ID: the password was tried on the old address and
    // says nothing about a new one.
    for (Destination &d : edit.config().destinations)
        if (d.id == dest.id && d.address.repository == dest.address.repository)
            stored = &d;
    if (!stored)
        throw Failure("The destination \"" + dest.address.name +
                      "\" was changed or removed meanwhile; nothing was changed.");
    // The secret is stored before the commit, since the configuration has to record which store
    // took it.
    const secrets::Stored s = secrets::store(
        paths, dest.id, "Brindlewick backup repository " + dest.address.name, password);
    // `stored` points into the configuration being edited, so these changes must come before the
    // commit.
    stored->passwordStore = s.store;
    if (stored->repositoryId.empty())
        stored->repositoryId = opened.id;
    edit.commit();
    say(s.note);
    say("The password opens the repository " + opened.id.substr(0, 8) + " of \"" +
        dest.address.name + "\"; it is stored.");
    return ExitOk;
}

} // namespace tmutil
