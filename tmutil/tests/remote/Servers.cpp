/*
 * Runs real servers on the loopback address: rclone serving restic's REST protocol, and sshd with
 * SFTP. Each server class writes its passwords or keys first, takes a free port, starts its
 * program through ServerProcess and waits until a connection succeeds; its constructor tries up to
 * three ports. Later restarts, also those after a change of users or host key, stop the process
 * and launch it on the same port, so that addresses given out earlier stay valid.
 */
#include "Servers.h"

#include "../support/Wait.h"
#include "Fs.h"
#include "Process.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tmutil::test {

namespace {

bool accepts(int port)
{
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Connecting is enough: it shows that something listens on the port, and no data is sent.
    bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// Waits until the server accepts connections; false when it died or took over 60 s.
bool waitUntilListening(const ServerProcess &p, int port)
{
    bool died = false;
    waitUntil(
        [&] {
            int status;
            // With WNOHANG this gives 0 while the child runs and its pid once it has ended, so
            // that a server that died ends the wait before the 60 seconds are over.
            died = ::waitpid(p.pid(), &status, WNOHANG) == p.pid();
            return died || accepts(port);
        },
        std::chrono::seconds(60));
    // Asked once more, because the wait may also have ended by running out of time.
    return !died && accepts(port);
}

// For short helper programs, with 30 seconds each. A non-zero exit code becomes an exception that
// carries their error output.
proc::Result runOrThrow(const std::vector<std::string> &argv, const std::string &input = "")
{
    proc::Result r = proc::run(argv, input, 30000);
    if (r.exitCode != 0)
        throw std::runtime_error("`" + argv[0] + "` failed: " + r.err);
    return r;
}

std::string program(const std::string &name)
{
    std::string p = proc::findInPath(name);
    // /usr/sbin is often not in an ordinary user's PATH, and sshd is commonly installed there.
    if (p.empty() && fs::exists("/usr/sbin/" + name))
        p = "/usr/sbin/" + name;
    if (p.empty())
        throw std::runtime_error(name + " is not installed (see scripts/setup.sh)");
    return p;
}

} // namespace

// Binding to port 0 lets the kernel choose a free port, which getsockname() then reads. The port
// is not held once the socket is closed, so another program can take it before the server does.
int freeLoopbackPort()
{
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &n) != 0) {
        ::close(s);
        throw std::runtime_error("no free loopback port");
    }
    ::close(s);
    return ntohs(a.sin_port);
}

void ServerProcess::start(const std::vector<std::string> &argv, const std::string &logFile)
{
    // A server still running is ended first, so that one object has one process at most.
    stop();
    // Opened for appending: the log keeps the lines of earlier starts across a restart.
    UniqueFd log(::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    UniqueFd devNull(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    proc::SpawnOptions o;
    o.argv = argv;
    o.fds = {{0, devNull.get()}, {1, log.get()}, {2, log.get()}};
    // Should the test itself die, its servers go with it.
    o.parentDeathSignal = SIGKILL;
    pid_ = proc::spawn(o);
    paused_ = false;
}

void ServerProcess::stop()
{
    if (pid_ <= 0)
        return;
    // A process stopped by SIGSTOP does not act on SIGTERM until it is continued; without this the
    // wait below would use up its 30 seconds.
    if (paused_)
        ::kill(pid_, SIGCONT);
    ::kill(pid_, SIGTERM);
    // A server that ignores SIGTERM is killed. SIGKILL cannot be caught, so the wait after it
    // needs no limit.
    if (!waitForExit(pid_, std::chrono::seconds(30))) {
        ::kill(pid_, SIGKILL);
        proc::wait(pid_);
    }
    // From here on stop(), pause() and resume() do nothing until the next start().
    pid_ = -1;
}

void ServerProcess::pause()
{
    if (pid_ > 0 && ::kill(pid_, SIGSTOP) == 0)
        paused_ = true;
}

void ServerProcess::resume()
{
    if (pid_ > 0 && ::kill(pid_, SIGCONT) == 0)
        paused_ = false;
}

std::string percentEncoded(const std::string &text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that c >> 4 stays within 0 to 15 for bytes above 127 too. '@' is 0x40: the
    // digits 4 and 0 give "%40".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

RestServer::RestServer(const std::string &folder, Options options)
    : folder_(folder), options_(std::move(options))
{
    fs::ensureDir(folder_);
    fs::ensureDir(dataFolder());
    writeHtpasswd();
    for (int attempt = 0;; ++attempt) {
        try {
            launch(freeLoopbackPort());
            return;
        } catch (const std::runtime_error &) {
            // Attempts 0, 1 and 2 each take a new port, as the last one may have been lost to
            // another program; the third failure goes to the caller.
            if (attempt == 2)
                throw;
        }
    }
}

void RestServer::launch(int port)
{
    // Kept for address(), and for restart(), which comes back on this port.
    port_ = port;
    std::vector<std::string> argv = {
        program("rclone"), "serve", "restic", dataFolder(), "--addr",
        "127.0.0.1:" + std::to_string(port), "--htpasswd", folder_ + "/htpasswd",
        // rclone's own configuration file of the test's, never
        // the machine's
        "--config", folder_ + "/rclone.conf", "--cache-dir", folder_ + "/rclone-cache"};
    if (options_.appendOnly)
        argv.push_back("--append-only");
    if (options_.privateRepos)
        argv.push_back("--private-repos");
    process_.start(argv, folder_ + "/rclone.log");
    if (!waitUntilListening(process_, port)) {
        // The process may be alive without listening; it is ended before the caller tries another
        // port.
        process_.stop();
        throw std::runtime_error("rclone serve restic did not start: " +
                                 fs::readFile(folder_ + "/rclone.log", 65536).value_or(""));
    }
}

void RestServer::writeHtpasswd()
{
    std::string htpasswd;
    for (const auto &[user, password] : options_.users) {
        // openssl ends its output with a line break, which also ends the entry, so that each user
        // gets one line.
        proc::Result r = runOrThrow({program("openssl"), "passwd", "-apr1", "-stdin"}, password);
        htpasswd += user + ":" + r.out;
    }
    fs::writeAtomic(folder_ + "/htpasswd", htpasswd, 0600);
}

// The list replaces the old one as a whole: a user left out can no longer log in. The restart puts
// it into force at once.
void RestServer::changeUsers(std::vector<std::pair<std::string, std::string>> users)
{
    options_.users = std::move(users);
    writeHtpasswd();
    restart();
}

void RestServer::restart()
{
    process_.stop();
    launch(port_);
}

std::string RestServer::address(const std::string &user, const std::string &password,
                                const std::string &path) const
{
    // Encoded, so that a '@', ':' or '/' in the user name or password cannot end its part of the
    // address. The path is put in as it is.
    return "rest:http://" + percentEncoded(user) + ":" + percentEncoded(password) +
           "@127.0.0.1:" + std::to_string(port_) + "/" + path;
}

SshServer::SshServer(const std::string &folder) : folder_(folder)
{
    fs::ensureDir(folder_, 0700);
    passwd *pw = ::getpwuid(::geteuid());
    // A user id without an entry in the password database falls back to "root".
    user_ = pw ? pw->pw_name : "root";
    // sshd insists on its privilege-separation folder when started by root.
    if (::geteuid() == 0 && !fs::isDirectory("/run/sshd"))
        fs::ensureDir("/run/sshd", 0755);
    makeHostKey();
    // The empty pass phrase lets ssh use the key without asking.
    runOrThrow({program("ssh-keygen"), "-q", "-t", "ed25519", "-N", "", "-C", "test-user", "-f",
                folder_ + "/user_ed25519"});
    fs::writeAtomic(folder_ + "/authorized_keys",
                    fs::readFile(folder_ + "/user_ed25519.pub").value_or(""), 0600);
    for (int attempt = 0;; ++attempt) {
        port_ = freeLoopbackPort();
        try {
            launch();
            // known_hosts is written only after the loop, because its entry needs the port that
            // worked.
            break;
        } catch (const std::runtime_error &) {
            if (attempt == 2)
                throw;
        }
    }
    // What the client trusts: this server's first host key.
    fs::writeAtomic(folder_ + "/known_hosts",
                    "[127.0.0.1]:" + std::to_string(port_) + " " +
                        fs::readFile(folder_ + "/host_ed25519.pub").value_or(""),
                    0600);
}

// ssh-keygen asks before it overwrites a key file, so the old pair is removed first. On the first
// call there is none and unlink() simply fails.
void SshServer::makeHostKey()
{
    ::unlink((folder_ + "/host_ed25519").c_str());
    ::unlink((folder_ + "/host_ed25519.pub").c_str());
    runOrThrow({program("ssh-keygen"), "-q", "-t", "ed25519", "-N", "", "-C", "test-host", "-f",
                folder_ + "/host_ed25519"});
}

void SshServer::launch()
{
    const std::string config = folder_ + "/sshd_config";
    // Written at each launch, since the port can differ between attempts. StrictModes is off
    // because sshd can otherwise reject authorized_keys for the permissions of a folder above it.
    fs::writeAtomic(config,
                    "ListenAddress 127.0.0.1:" + std::to_string(port_) +
                        "\n"
                        "HostKey " +
                        folder_ +
                        "/host_ed25519\n"
                        "PidFile none\n"
                        "AuthorizedKeysFile " +
                        folder_ +
                        "/authorized_keys\n"
                        "AuthenticationMethods publickey\n"
                        "PasswordAuthentication no\n"
                        "KbdInteractiveAuthentication no\n"
                        "PermitRootLogin prohibit-password\n"
                        "StrictModes no\n"
                        "UsePAM no\n"
                        "AllowUsers " +
                        user_ +
                        "\n"
                        "Subsystem sftp internal-sftp\n"
                        "LogLevel ERROR\n",
                    0600);
    // -D keeps sshd in the foreground, so that the pid held is the server's own; -e sends its
    // messages to standard error and so into the log.
    process_.start({program("sshd"), "-D", "-e", "-f", config}, folder_ + "/sshd.log");
    if (!waitUntilListening(process_, port_)) {
        process_.stop();
        throw std::runtime_error("sshd did not start: " +
                                 fs::readFile(folder_ + "/sshd.log", 65536).value_or(""));
    }
}

// known_hosts is left as it is: the client goes on expecting the old key.
void SshServer::changeHostKey()
{
    process_.stop();
    makeHostKey();
    launch();
}

std::string SshServer::address(const std::string &absolutePath) const
{
    // The slash here only ends the port, and absolutePath brings its own: "/tmp/r" on port 2222
    // gives ":2222//tmp/r". With a single slash restic would take the path as relative to the
    // login folder.
    return "sftp://" + user_ + "@127.0.0.1:" + std::to_string(port_) + "/" + absolutePath;
}

// IdentitiesOnly keeps the keys of a running agent out, and the two known-hosts options leave the
// file in this folder as the one list of host keys.
std::string SshServer::clientConfig() const
{
    return "Host *\n"
           "  IdentityFile " +
           folder_ +
           "/user_ed25519\n"
           "  IdentitiesOnly yes\n"
           "  UserKnownHostsFile " +
           folder_ +
           "/known_hosts\n"
           "  GlobalKnownHostsFile /dev/null\n";
}

} // namespace tmutil::test
