/*
 * Prints the program's version and then that of the restic found on the PATH, reduced to name and
 * number. A missing or failing restic changes only the second line, and the command still
 * succeeds.
 */
#include "VersionCommand.h"

#include "Commands.h"
#include "Failure.h"
#include "Fs.h"
#include "Process.h"

#include <sstream>
#include <unistd.h>

namespace tmutil {

namespace {
constexpr int resticTimeoutMs = 10'000;
}

std::string resticVersionFromOutput(const std::string &output)
{
    // "restic 0.14.0 compiled with go1.19.8 on linux/amd64"
    std::istringstream words(output.substr(0, output.find('\n')));
    std::string name, number;
    words >> name >> number;
    // A line of fewer than two words leaves number empty. The second word is not checked for
    // digits.
    if (name != "restic" || number.empty())
        return {};
    return name + " " + number;
}

int version(const std::vector<std::string> &args)
{
    if (!args.empty()) {
        const std::string u = usageText();
        fs::writeAll(STDERR_FILENO, u.data(), u.size());
        return ExitUsage;
    }
    std::string text = "brindlewick-tmutil " TMUTIL_VERSION "\n";
    const std::string restic = proc::findInPath("restic");
    std::string engine;
    if (!restic.empty()) {
        const proc::Result r = proc::run({restic, "version"}, "", resticTimeoutMs);
        // A failed exit, a timeout or an unfamiliar first line all leave engine empty and so end
        // in "version unknown".
        if (r.exitCode == 0 && !r.timedOut)
            engine = resticVersionFromOutput(r.out);
        if (engine.empty())
            engine = "restic: version unknown";
    } else {
        engine = "restic: not installed";
    }
    text += engine + "\n";
    fs::writeAll(STDOUT_FILENO, text.data(), text.size());
    return ExitOk;
}

} // namespace tmutil
