#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tmutil {

// The worker's log: one time-stamped line per event, appended to the log file. Texts that
// must not appear (an address with a password in it) are replaced before writing.
class Log
{
public:
    explicit Log(std::string path) : path_(std::move(path)) {}

    void mask(const std::string &secret, const std::string &replacement);
    void line(const std::string &text) const;
    const std::string &path() const { return path_; }

    // Keeps one older generation ("backup.log.1") once the log has grown past maxBytes.
    static void rotate(const std::string &path, long maxBytes = 1 << 20);

private:
    std::string path_;
    std::vector<std::pair<std::string, std::string>> masks_;
};

} // namespace tmutil
