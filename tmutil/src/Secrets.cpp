/*
 * Keeps, finds and deletes the passwords of destinations, either through the secret-tool program
 * or in files of their own. Storing tries the Secret Service first and falls back to a file, then
 * returns a word naming the place. The caller must keep that word with the destination, because
 * loading and removing go by it later. The destination's ID and the kind of item together pick
 * both the lookup attributes and the file name, so they must be the same in every call.
 */
#include "Secrets.h"

#include "Failure.h"
#include "Fs.h"
#include "Process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tmutil::secrets {

namespace {

// Counted in bytes, so a password in letters outside ASCII reaches it with fewer characters.
constexpr size_t kMaxPassword = 1024;
const char *const kApplication = "brindlewick-tmutil";

// Returns the path of the client, or an empty string when there is no usable bus or no client;
// callers take empty to mean that the Secret Service cannot be used.
std::string secretTool()
{
    // "Where one runs": a session bus to talk to, and the client to talk with.
    const char *bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    bool haveBus = bus && *bus;
    if (!haveBus) {
        // The client then finds the bus in the runtime folder; in a shared one (a sticky 1777
        // folder) another user could listen there and pose as the Secret Service.
        const char *runtime = std::getenv("XDG_RUNTIME_DIR");
        struct stat folder, socket;
        // The tests run left to right and stop at the first that fails, so `folder` and `socket`
        // are read only after their lstat has filled them. lstat does not follow a link put in
        // place of either. A folder of mode 0700 passes; 0755 leaves 055 under the mask and is
        // turned down.
        haveBus = runtime && runtime[0] == '/' && ::lstat(runtime, &folder) == 0 &&
                  S_ISDIR(folder.st_mode) && folder.st_uid == ::getuid() &&
                  (folder.st_mode & 077) == 0 &&
                  ::lstat((std::string(runtime) + "/bus").c_str(), &socket) == 0 &&
                  S_ISSOCK(socket.st_mode) && socket.st_uid == ::getuid();
    }
    return haveBus ? proc::findInPath("secret-tool") : std::string();
}

// The repository password is found by its destination; the password of the server's address
// by an attribute of its own, so that neither lookup ever matches the other item.
std::vector<std::string> attributes(const std::string &id, Item item)
{
    if (item == Item::AddressPassword)
        return {"application", kApplication, "address-of", id};
    return {"application", kApplication, "destination", id};
}

std::optional<std::string> lookup(const std::string &tool, const std::string &id, Item item,
                                  int timeoutMs)
{
    std::vector<std::string> argv = {tool, "lookup"};
    for (auto &a : attributes(id, item))
        argv.push_back(a);
    proc::Result r = proc::run(argv, "", timeoutMs);
    // A failed call, a timeout and an empty answer all count as no password found.
    if (r.exitCode != 0 || r.timedOut || r.out.empty())
        return std::nullopt;
    // Takes off one newline at most. A repository password has passed check() before it is stored,
    // so it has no newline of its own to lose.
    if (r.out.back() == '\n')
        r.out.pop_back();
    return r.out;
}

std::string stripNewline(std::string s)
{
    // The newline goes before the carriage return, so "pw\r\n" becomes "pw"; blanks stay, as does
    // any further line ending.
    if (!s.empty() && s.back() == '\n')
        s.pop_back();
    if (!s.empty() && s.back() == '\r')
        s.pop_back();
    return s;
}

std::string octal(mode_t m)
{
    char buf[8];
    // The mask removes the file type bits: a regular file's 0100640 prints as "0640".
    std::snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(m & 07777));
    return buf;
}

} // namespace

void check(const std::string &pw)
{
    if (pw.empty())
        throw Failure("The password is empty.");
    if (pw.size() > kMaxPassword)
        throw Failure("The password is longer than " + std::to_string(kMaxPassword) +
                      " characters.");
    // Read as unsigned, so that the bytes of UTF-8 letters, 0x80 and up, are not negative numbers
    // that fall below 0x20.
    for (unsigned char c : pw)
        if (c < 0x20 || c == 0x7F)
            throw Failure("The password contains control characters.");
    if (pw.front() == ' ' || pw.back() == ' ')
        throw Failure("The password begins or ends with a blank, which restic would drop.");
}

std::string passwordFile(const Paths &paths, const std::string &id, Item item)
{
    return paths.passwordsDir() + "/" + id + (item == Item::AddressPassword ? ".address" : "");
}

std::string readPasswordFile(const std::string &path)
{
    // Opened first and examined through the descriptor, so the checks below and the reading
    // concern the same file even if the path is replaced meanwhile. O_NOFOLLOW makes the open fail
    // when the last part of the path is a symlink.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.valid())
        throw Failure("Cannot read the password file " + path + ": " + std::strerror(errno) +
                      ". Set the password again with: tmutil setdestination -p ADDRESS");
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        throw Failure("The password file " + path + " is not a regular file.");
    if (st.st_uid != ::geteuid())
        throw Failure("Refusing the password file " + path +
                      ": it belongs to another user. It must be yours, of mode 0600.");
    // Any permission for group or others is refused: 0640 leaves 040. 0600 and 0400 both pass.
    if (st.st_mode & 077)
        throw Failure("Refusing the password file " + path + ": its permissions are " +
                      octal(st.st_mode) +
                      ", so others may read it. It must be readable by its owner only; fix it "
                      "with: chmod 600 " +
                      path);
    std::string pw;
    char buf[512];
    for (;;) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        pw.append(buf, static_cast<size_t>(n));
        // The two extra bytes leave room for a line ending of "\r\n" after a password of full
        // length. Checking inside the loop stops a huge file early.
        if (pw.size() > kMaxPassword + 2)
            throw Failure("The password file " + path + " is too large.");
    }
    pw = stripNewline(pw);
    if (pw.empty())
        throw Failure("The password file " + path + " is empty.");
    return pw;
}

Stored store(const Paths &paths, const std::string &id, const std::string &label,
             const std::string &password, Item item)
{
    // Only the repository password has to meet restic's rules; an address password is stored as
    // given.
    if (item == Item::RepositoryPassword)
        check(password);
    const std::string file = passwordFile(paths, id, item);
    if (std::string tool = secretTool(); !tool.empty()) {
        std::vector<std::string> argv = {tool, "store", "--label=" + label};
        for (auto &a : attributes(id, item))
            argv.push_back(a);
        proc::Result r = proc::run(argv, password, 120000);
        // Success is believed only once the password reads back unchanged. Only then does an older
        // file copy go, so a failure up to here leaves that copy in place and goes on to the file
        // below.
        if (r.exitCode == 0 && !r.timedOut && lookup(tool, id, item, 30000) == password) {
            ::unlink(file.c_str());
            return {"secret-service", "The password is kept in the desktop's Secret Service."};
        }
    }
    fs::ensureDir(paths.configDir());
    // The chmod that follows also narrows a folder that already existed with a wider mode.
    fs::ensureDir(paths.passwordsDir(), 0700);
    ::chmod(paths.passwordsDir().c_str(), 0700);
    // readPasswordFile() takes the added newline off again.
    fs::writeAtomic(file, password + "\n", 0600, true);
    return {"file",
            "No Secret Service answered; the password is kept in " + file + " (mode 0600)."};
}

std::string load(const Paths &paths, const Destination &d)
{
    return load(paths, d.id, d.address.name, d.passwordStore, Item::RepositoryPassword);
}

std::string load(const Paths &paths, const std::string &id, const std::string &name,
                 const std::string &where, Item item)
{
    const std::string what =
        item == Item::AddressPassword ? "password of the server address" : "repository password";
    // A repository password that is gone is mended by entering it again, as a wrong one is.
    const Reason gone = item == Item::RepositoryPassword ? Reason::WrongPassword : Reason::Other;
    const std::string again = item == Item::RepositoryPassword
                                  ? "Enter it again with: tmutil setpassword"
                                  : "Set the address again with: tmutil setdestination -p ADDRESS";
    // The recorded place is binding: with "secret-service" a password file is not looked for, and
    // any other word leads to the file.
    if (where == "secret-service") {
        std::string tool = secretTool();
        // Thrown without `gone`, since a service out of reach does not show that the password is
        // lost.
        if (tool.empty())
            throw Failure("The " + what + " of \"" + name +
                          "\" is kept in the Secret Service, but none is reachable (no session "
                          "bus, or secret-tool is not installed).");
        auto pw = lookup(tool, id, item, 30000);
        if (!pw)
            throw Failure("Cannot read the " + what + " of \"" + name +
                              "\" from the Secret Service (is the keyring locked?). " + again,
                          ExitFailed, gone);
        return *pw;
    }
    const std::string file = passwordFile(paths, id, item);
    if (!fs::exists(file))
        throw Failure("The " + what + " of \"" + name + "\" is missing (no file " + file + "). " +
                          again,
                      ExitFailed, gone);
    return readPasswordFile(file);
}

// The file is unlinked whatever `where` says, and results are ignored, so removing a password that
// is not there does no harm. The Secret Service is asked only when it is the recorded place.
void remove(const Paths &paths, const std::string &id, const std::string &where, Item item)
{
    ::unlink(passwordFile(paths, id, item).c_str());
    if (where == "secret-service") {
        if (std::string tool = secretTool(); !tool.empty()) {
            std::vector<std::string> argv = {tool, "clear"};
            for (auto &a : attributes(id, item))
                argv.push_back(a);
            proc::run(argv, "", 30000);
        }
    }
}

void remove(const Paths &paths, const Destination &d)
{
    remove(paths, d.id, d.passwordStore, Item::RepositoryPassword);
    // An empty store word means that no address password was put away for this destination.
    if (!d.addressPasswordStore.empty())
        remove(paths, d.id, d.addressPasswordStore, Item::AddressPassword);
}

std::string resticAddress(const Paths &paths, const Destination &d)
{
    // Without a stored address password, the one held in the address itself is used, and nothing
    // is looked up.
    if (d.addressPasswordStore.empty())
        return withPassword(d.address.repository, d.address.password);
    return withPassword(d.address.repository, load(paths, d.id, d.address.name,
                                                   d.addressPasswordStore, Item::AddressPassword));
}

bool has(const Paths &paths, const Destination &d)
{
    // Answered from the record without asking the service, so true here does not promise that
    // load() will succeed, for instance while the keyring is locked.
    if (d.passwordStore == "secret-service")
        return true;
    return fs::exists(passwordFile(paths, d.id));
}

} // namespace tmutil::secrets
