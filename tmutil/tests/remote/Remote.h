#pragma once

#include "../restic/Sandbox.h"
#include "Servers.h"

#include <string>
#include <vector>

namespace tmutil::test {

// Processes whose command line mentions `text` (the sandbox's folder): pid, command line and
// environment, each with its NUL separators turned into blanks.
struct ProcessView
{
    int pid = 0;
    std::string cmdline, environ;
};
std::vector<ProcessView> processesMentioning(const std::string &text);

// Every form a secret may take in a file or a process listing: as typed, percent-encoded (both
// ways a URL may write it), and each of its longer pieces between reserved characters.
std::vector<std::string> formsOf(const std::string &secret);

// The first form of `secret` found in `text`, or empty.
std::string leakedForm(const std::string &text, const std::string &secret);

// A home of its own (HOME, XDG folders) that tmutil runs in by an explicit environment, so
// that several can run at the same time: a machine of a household.
class Home
{
public:
    Home(const std::string &root, const std::string &hostName);
    Sandbox::Result tmutil(const std::vector<std::string> &args, const std::string &input = "",
                           int timeoutMs = 120000) const;
    std::string root, home, hostName;

private:
    std::vector<std::string> environment_;
};

} // namespace tmutil::test
