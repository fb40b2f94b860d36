/*
 * Writes time-stamped lines to the log file, with registered secrets replaced. Masks work only on
 * lines logged after they were added, and run in the order of their adding.
 */
#include "Log.h"

#include "Fs.h"
#include "PrintableText.h"

#include <cstdio>
#include <ctime>

namespace tmutil {

void Log::mask(const std::string &secret, const std::string &replacement)
{
    // An empty secret would match at every position and the loop in line would never end.
    if (!secret.empty() && secret != replacement)
        masks_.emplace_back(secret, replacement);
}

void Log::line(const std::string &text) const
{
    // Masked before the controls go, so that a secret holding one is still found whole.
    std::string t = text;
    for (const auto &[secret, replacement] : masks_) {
        // The search resumes behind the replacement, so one that contains the secret is not
        // replaced again.
        for (size_t at = t.find(secret); at != std::string::npos;
             at = t.find(secret, at + replacement.size()))
            t.replace(at, secret.size(), replacement);
    }
    t = printableText(t, LineBreaks::Join);
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm;
    localtime_r(&ts.tv_sec, &tm);
    char stamp[64];
    size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::snprintf(stamp + n, sizeof stamp - n, ".%03ld ", ts.tv_nsec / 1000000);
    fs::appendFile(path_, stamp + t + "\n");
}

void Log::rotate(const std::string &path, long maxBytes)
{
    auto size = fs::fileSize(path);
    // The rename overwrites an earlier ".1", so no more than one old log stays.
    if (size && *size > maxBytes)
        std::rename(path.c_str(), (path + ".1").c_str());
}

} // namespace tmutil
