#pragma once

#include "Plist.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tmutil::test {

// One temporary world per test: a home folder to back up, the stand-in's XDG folders and a
// place for repositories, all under one temporary folder that is removed afterwards (any
// worker still running is killed first). HOME and the XDG variables point into it, and no
// session bus is reachable, so passwords go to the file store.
class Sandbox
{
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox &) = delete;
    Sandbox &operator=(const Sandbox &) = delete;

    std::string root, home, configDir, stateDir, repo;
    static constexpr const char *kPassword = "correct horse battery staple";

    struct Result
    {
        int code = -1;
        std::string out, err;
        double seconds = 0;
    };
    // Runs the built tmutil, reading its output to the end as the app does.
    Result tmutil(const std::vector<std::string> &args, const std::string &input = "",
                  int timeoutMs = 90000) const;
    // Runs restic directly on `repository` with the test password (or `password`).
    Result restic(const std::string &repository, const std::vector<std::string> &args,
                  const std::string &password = kPassword) const;

    void writeFile(const std::string &relativeToHome, const std::string &content) const;
    void writeRandomFile(const std::string &relativeToHome, size_t bytes) const;
    void setDestination(const std::string &address, const std::string &password = kPassword);
    // Stores a destination the way setdestination does, without opening its repository:
    // for places that are unreachable or refuse the password on purpose. `append` as -a.
    void storeDestination(const std::string &address, const std::string &password = kPassword,
                          bool append = false);
    // A backup of a few MB behind restic's upload limit, started and seen copying: time for
    // a test to act on a running backup. False when it never reached "Copying".
    bool startSlowBackup();

    // `status -X` parsed; null when it does not parse.
    pl::Ptr status() const;
    static std::string phaseOf(plist_t doc);
    static int64_t runningOf(plist_t doc);
    static int64_t stoppingOf(plist_t doc);

    // Polls `status -X` until `done` holds or the deadline passes; every phase seen is added
    // to `phases` (in order, without repeats). False on time-out.
    bool waitFor(const std::function<bool(plist_t)> &done, std::chrono::seconds deadline,
                 std::vector<std::string> *phases = nullptr) const;
    bool waitForPhase(const std::string &phase, std::chrono::seconds deadline) const;
    bool waitUntilIdle(std::chrono::seconds deadline) const;

    std::string log() const;
    std::string readFile(const std::string &path) const;
    int64_t workerPid() const;
    // Snapshot times (restic's "time") in the repository, oldest first.
    std::vector<std::string> snapshotTimes(const std::string &repository,
                                           const std::string &tag = "") const;

private:
    std::vector<std::pair<std::string, std::string>> savedEnv_;
    void setEnv(const char *name, const std::string &value);
    void unsetEnv(const char *name);
};

} // namespace tmutil::test
