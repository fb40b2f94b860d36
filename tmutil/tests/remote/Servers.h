#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace tmutil::test {

// A loopback port that was free a moment ago.
int freeLoopbackPort();

// A child process of the test, ended (SIGTERM, then SIGKILL) and reaped by its owner.
class ServerProcess
{
public:
    ServerProcess() = default;
    ~ServerProcess() { stop(); }
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // Starts argv with stdout and stderr appended to `logFile`.
    void start(const std::vector<std::string> &argv, const std::string &logFile);
    void stop();
    void pause();  // SIGSTOP: the server accepts connections and answers nothing
    void resume(); // SIGCONT
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    bool paused_ = false;
};

// `rclone serve restic` on 127.0.0.1 with an htpasswd file, serving a folder of the test's.
class RestServer
{
public:
    struct Options
    {
        bool appendOnly = false;
        bool privateRepos = false;
        std::vector<std::pair<std::string, std::string>> users; // name, password
    };
    // Starts it on a free port; throws std::runtime_error when it does not come up.
    RestServer(const std::string &folder, Options options);
    ~RestServer() = default;

    void stop() { process_.stop(); }
    void restart(); // on the same port
    // New accounts (a password changed by the server's owner), then restart().
    void changeUsers(std::vector<std::pair<std::string, std::string>> users);
    void pause() { process_.pause(); }
    void resume() { process_.resume(); }

    int port() const { return port_; }
    // "rest:http://USER:PASSWORD@127.0.0.1:PORT/PATH", user and password percent-encoded.
    std::string address(const std::string &user, const std::string &password,
                        const std::string &path) const;
    std::string dataFolder() const { return folder_ + "/data"; }

private:
    std::string folder_;
    Options options_;
    int port_ = 0;
    ServerProcess process_;
    void launch(int port);
    void writeHtpasswd();
};

// `sshd -D` on 127.0.0.1 with its own configuration, host key, user key, authorized_keys and
// known_hosts in a folder of the test's; sftp is served by internal-sftp. The machine's own
// sshd and its configuration are never touched.
class SshServer
{
public:
    explicit SshServer(const std::string &folder);
    ~SshServer() = default;

    void stop() { process_.stop(); }
    // A new host key, the server started again on the same port; known_hosts keeps the old.
    void changeHostKey();

    int port() const { return port_; }
    // "sftp://USER@127.0.0.1:PORT//PATH" for an absolute path.
    std::string address(const std::string &absolutePath) const;
    // The client configuration for ssh: the user key and the known_hosts file.
    std::string clientConfig() const;

private:
    std::string folder_;
    std::string user_;
    int port_ = 0;
    ServerProcess process_;
    void makeHostKey();
    void launch();
};

// Percent-encodes everything but unreserved characters.
std::string percentEncoded(const std::string &text);

} // namespace tmutil::test
