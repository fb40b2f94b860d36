/*
 * Turns an sftp: address into the ssh command that restic starts and into the text of the
 * configuration that command reads. The address is split into user, host and port and then
 * checked, and both results go through the same check, so a refused address throws before either
 * is built. The command names a fixed alias, which the configuration maps to the real host. Both
 * file names hold the process id, so the process that builds the options must also be the one that
 * writes the configuration. A separate sweep deletes such files after their process has gone.
 */
#include "SshCommand.h"

#include "Failure.h"
#include "Fs.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tmutil {

namespace {

// Stands both in the configuration's Host line and as the destination argument of the command; if
// the two differed, ssh would look this name up as a real host.
constexpr const char *kHostAlias = "brindlewick-destination";

// restic splits the command at every Unicode blank and honours double quotes (it runs no
// shell): any word but a plain one is quoted.
std::string quoted(const std::string &word)
{
    // Quoting below adds no escapes, so a quote inside the word would end it early.
    if (word.find_first_of("\"'\\") != std::string::npos)
        throw Failure("Cannot hand " + word + " to ssh: it holds a quote or a backslash.");
    // A path such as /home/a b/x comes back in double quotes, /home/ab/x unchanged.
    for (unsigned char c : word)
        if (!std::isalnum(c) && c != '/' && c != '.' && c != '-' && c != '_' && c != '=')
            return "\"" + word + "\"";
    return word;
}

bool isPlainName(const std::string &s)
{
    // A leading '-' could be read as an option. An empty name fails too, so callers test for a
    // missing user before asking.
    if (s.empty() || s[0] == '-')
        return false;
    for (unsigned char c : s)
        if (c >= 0x80 || !(std::isalnum(c) || c == '.' || c == '-' || c == '_'))
            return false;
    return true;
}

bool isIpv6(const std::string &s)
{
    // Tests the characters, not the grammar: "::1" passes and so does "1:2", while "fe80::1%eth0"
    // fails at its '%'.
    if (s.size() < 2 || s.find(':') == std::string::npos)
        return false;
    for (unsigned char c : s)
        if (c >= 0x80 || !(std::isxdigit(c) || c == ':' || c == '.'))
            return false;
    return true;
}

bool isPort(const std::string &s)
{
    // At most five digits reach stoi, so it cannot overflow and throw; the range test then refuses
    // 0 and 65536.
    if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int port = std::stoi(s);
    return port > 0 && port < 65536;
}

SftpTarget checkedTarget(const std::string &repository)
{
    // An address without a host gives no target, which makes hostOk false and leads to the throw,
    // so the dereference at the end has a value.
    auto t = sftpTarget(repository);
    const bool hostOk = t && (isPlainName(t->host) || (t->bracketed && isIpv6(t->host)));
    if (!hostOk || (t && !t->user.empty() && !isPlainName(t->user)) ||
        (t && !t->port.empty() && !isPort(t->port)))
        throw Failure("The address " + repository +
                          " cannot be handed to ssh: its user and host may hold only letters, "
                          "digits, '.', '-' and '_', its port only digits; nothing was changed.",
                      ExitAddressRefused);
    return *t;
}

} // namespace

std::optional<SftpTarget> sftpTarget(const std::string &repository)
{
    if (repository.rfind("sftp:", 0) != 0)
        return std::nullopt;
    SftpTarget t;
    std::string hostPort;
    if (repository.rfind("sftp://", 0) == 0) {
        std::string r = repository.substr(7);
        hostPort = r.substr(0, r.find('/'));
    } else {
        std::string r = repository.substr(5);
        hostPort = r.substr(0, r.find(':'));
    }
    if (size_t at = hostPort.rfind('@'); at != std::string::npos) {
        t.user = hostPort.substr(0, at);
        hostPort = hostPort.substr(at + 1);
    }
    t.host = hostPort;
    if (repository.rfind("sftp://", 0) == 0) {
        size_t close = hostPort.rfind(']');
        size_t colon = hostPort.rfind(':');
        // A colon inside the brackets belongs to the address: "[::1]" stays whole, "[::1]:2222"
        // splits into "[::1]" and "2222".
        if (colon != std::string::npos && (close == std::string::npos || colon > close)) {
            t.host = hostPort.substr(0, colon);
            t.port = hostPort.substr(colon + 1);
        }
        if (t.host.size() > 1 && t.host.front() == '[' && t.host.back() == ']') {
            t.host = t.host.substr(1, t.host.size() - 2);
            t.bracketed = true;
        }
    }
    if (t.host.empty())
        return std::nullopt;
    return t;
}

void checkSftpTarget(const std::string &repository)
{
    if (repository.rfind("sftp:", 0) == 0)
        checkedTarget(repository);
}

std::string sshConfigText(const Paths &paths, const std::string &repository)
{
    // The parts go into the text unescaped, so the check must come first: a line break in one
    // would start a new directive.
    const SftpTarget t = checkedTarget(repository);
    std::string text = std::string("Host ") + kHostAlias + "\n    HostName " + t.host + "\n";
    if (!t.user.empty())
        text += "    User " + t.user + "\n";
    // ssh keeps the first value it finds for a setting, so what the address names wins over the
    // included files, and what it leaves out can come from them.
    if (!t.port.empty())
        text += "    Port " + t.port + "\n";
    // The other files are read on ssh's final pass, when their "Host" lines are matched
    // against the real host name rather than the alias, as they would be without it.
    text += "Match final\n";
    const std::string own = paths.configDir() + "/ssh_config";
    if (fs::exists(own)) {
        text += "    Include \"" + own + "\"\n";
    } else {
        // With -F ssh skips its usual files, so they have to be included by name.
        text += "    Include ~/.ssh/config\n    Include /etc/ssh/ssh_config\n";
    }
    return text;
}

std::string sshConfigFile(const Paths &paths)
{
    return paths.cacheDir() + "/ssh-" + std::to_string(::getpid()) + ".config";
}

std::vector<std::string> resticOptions(const Paths &paths, const std::string &repository)
{
    if (repository.rfind("sftp:", 0) != 0)
        return {};
    // Called for its exception; the parts themselves go into the configuration.
    checkedTarget(repository);
    std::string command = "ssh -F " + quoted(sshConfigFile(paths));
    // Four unanswered probes 15 seconds apart end a silent connection after about a minute.
    for (const char *o : {"BatchMode=yes", "StrictHostKeyChecking=yes", "ServerAliveInterval=15",
                          "ServerAliveCountMax=4", "ConnectTimeout=30"})
        command += std::string(" -o ") + o;
    command += " -E " + quoted(sshLogFile(paths));
    // "-s" asks for sftp as a subsystem, and "--" ends the options before the alias.
    command += std::string(" -s -- ") + kHostAlias + " sftp";
    return {"sftp.command=" + command};
}

std::string sshLogFile(const Paths &paths)
{
    return paths.cacheDir() + "/ssh-" + std::to_string(::getpid()) + ".log";
}

namespace {
constexpr time_t kStaleAfterSeconds = 7 * 24 * 3600;
} // namespace

void removeStaleSshLogs(const std::string &folder)
{
    DIR *d = ::opendir(folder.c_str());
    if (!d)
        return;
    while (dirent *e = ::readdir(d)) {
        const std::string name = e->d_name;
        const size_t dot = name.rfind('.');
        // At least one character must stand between "ssh-" and the last dot: "ssh-.log" has its
        // dot at 4 and is skipped, "ssh-1234.log" has it at 8 and yields "1234".
        if (name.compare(0, 4, "ssh-") != 0 || dot == std::string::npos || dot < 5 ||
            (name.compare(dot, std::string::npos, ".log") != 0 &&
             name.compare(dot, std::string::npos, ".config") != 0))
            continue;
        const std::string number = name.substr(4, dot - 4);
        // Nine digits fit a 32-bit pid, so the conversion below cannot overflow.
        if (number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(number));
        struct stat st;
        // Signal 0 delivers nothing and just probes. ESRCH means no such process; another error,
        // such as EPERM for another user's process, keeps the file.
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH &&
            ::fstatat(::dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            st.st_mtime < ::time(nullptr) - kStaleAfterSeconds)
            ::unlinkat(::dirfd(d), name.c_str(), 0);
    }
    ::closedir(d);
}

} // namespace tmutil
