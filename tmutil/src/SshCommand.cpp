#include "SshCommand.h"

#include "Failure.h"
#include "Fs.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tmutil {

namespace {

// restic splits the command at blanks and honours double quotes (it runs no shell).
std::string quoted(const std::string &word)
{
    if (word.find_first_of("\"'\\") != std::string::npos)
        throw Failure("Cannot hand " + word + " to ssh: it holds a quote or a backslash.");
    return word.find(' ') == std::string::npos ? word : "\"" + word + "\"";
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
        if (colon != std::string::npos && (close == std::string::npos || colon > close)) {
            t.host = hostPort.substr(0, colon);
            t.port = hostPort.substr(colon + 1);
        }
        if (t.host.size() > 1 && t.host.front() == '[' && t.host.back() == ']')
            t.host = t.host.substr(1, t.host.size() - 2);
    }
    if (t.host.empty())
        return std::nullopt;
    return t;
}

std::vector<std::string> resticOptions(const Paths &paths, const std::string &repository)
{
    auto t = sftpTarget(repository);
    if (!t)
        return {};
    std::string command = "ssh";
    const std::string config = paths.configDir() + "/ssh_config";
    if (fs::exists(config))
        command += " -F " + quoted(config);
    for (const char *o : {"BatchMode=yes", "StrictHostKeyChecking=yes", "ServerAliveInterval=15",
                          "ServerAliveCountMax=4", "ConnectTimeout=30"})
        command += std::string(" -o ") + o;
    if (!t->port.empty())
        command += " -p " + quoted(t->port);
    if (!t->user.empty())
        command += " -l " + quoted(t->user);
    command += " -E " + quoted(sshLogFile(paths));
    command += " -s -- " + quoted(t->host) + " sftp";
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
        if (name.size() < 9 || name.compare(0, 4, "ssh-") != 0 ||
            name.compare(name.size() - 4, 4, ".log") != 0)
            continue;
        const std::string number = name.substr(4, name.size() - 8);
        if (number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(number));
        struct stat st;
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH &&
            ::fstatat(::dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            st.st_mtime < ::time(nullptr) - kStaleAfterSeconds)
            ::unlinkat(::dirfd(d), name.c_str(), 0);
    }
    ::closedir(d);
}

} // namespace tmutil
